#pragma once

#include "protocol/packet.h"

#include <string>

namespace sox {

// Every message travels in this envelope. A body of 64 KiB or more cannot be sent in
// szMsg; a peer may send one as an empty szMsg followed by szLongMsg.
class PServicePacket : public Marshallable
{
public:
    std::uint32_t maxType = 0;
    std::uint32_t minType = 0;
    std::string szMsg;
    std::string szLongMsg;

    PServicePacket() = default;
    PServicePacket(std::uint32_t max, std::uint32_t min, std::string body)
        : maxType(max)
        , minType(min)
        , szMsg(std::move(body))
    {
    }

    // Throws PackError "push_varstr: szMsg too big" before writing anything.
    void marshal(Pack& p) const override;
    // szLongMsg is read only when szMsg is empty and bytes remain.
    void unmarshal(Unpack& up) override;

    // The packed envelope in one allocation of exactly the right size.
    std::string pack() const;
    void unpack(const std::string& bytes);

    // szMsg, or szLongMsg when szMsg is empty.
    const std::string& body() const { return szMsg.empty() ? szLongMsg : szMsg; }
};

} // namespace sox
