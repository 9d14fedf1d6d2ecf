#pragma once

#include "hostapi/iunk.h"
#include "ktbase/sigslot.h"

#include <string>

inline constexpr char IZQServiceConnectionEx_UUID[] = "IZQServiceConnectionEx_UUID";

// One connection to the backend, made with IKTComRoot::createService.
class IZQServiceConnectionEx : public IUnk
{
public:
    virtual void send(std::uint32_t connectionId, const std::string& bytes) = 0;
    // A connection id for the application set by setAppId; 0xFFFFFFFF on failure.
    virtual std::uint32_t getConnection(std::uint32_t kind) = 0;
    virtual void closeConnection(std::uint32_t connectionId) = 0;
    virtual bool isReady() = 0;
    virtual sigslot::signal0<>& readySignal() = 0;
    virtual sigslot::signal0<>& serviceClosedSignal() = 0;
    // (connection id)
    virtual sigslot::signal1<std::uint32_t>& connectionClosedSignal() = 0;
    // (connection id, received bytes)
    virtual sigslot::signal2<std::uint32_t, const std::string&>& dataArrivedSignal() = 0;
    virtual void setAppId(std::uint32_t appId) = 0;

    static KTIID iid() { return IZQServiceConnectionEx_UUID; }

protected:
    ~IZQServiceConnectionEx() = default;
};
