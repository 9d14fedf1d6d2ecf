#pragma once

// What the component shows of itself to a host that asks: the state of its card data
// as one JSON object, and its own page opening (the one its card's buttons use). The
// reference host's scenarios read it; only a component built with the CMake option
// GLIMMERIX_DIAGNOSTICS answers the interface, any other answers exactly its three entry
// identifiers.

#include "hostapi/iunk.h"

#include <string>

inline constexpr char IGlimmerixDiagnostics_UUID[] = "IGlimmerixDiagnostics_UUID";

class IGlimmerixDiagnostics : public IUnk
{
public:
    // {"loaded":bool, "cardManager":{...}, "miniCardManager":{...}, "ticketHandler":{...},
    //  "downloader":{...}, "protocol":{...}}; user ids above 2^53 are decimal texts.
    virtual std::string stateJson() = 0;
    // As the card's buttons open a page: directly, or through the logged-in jump.
    virtual void openPage(const std::wstring& url, bool withLoginJump) = 0;

    static KTIID iid() { return IGlimmerixDiagnostics_UUID; }

protected:
    ~IGlimmerixDiagnostics() = default;
};
