#pragma once

// Live notice subscription, carried in a PAppAction 2018/1016: requests 1 and 3 (out),
// answers 2 and 4 inside a PComboAppActionCZipMsg (in).

#include <string>

#include "protocol/packet.h"

namespace sox {

struct SubscribeAnchorReq
{
    std::uint32_t curid = 0;
    std::uint32_t channelId = 0;
    std::uint32_t id = 0;

    void marshal(Pack& p) const;
    std::string pack() const;
};
using CancelSubscribeAnchorReq = SubscribeAnchorReq;

struct SubscribeAnchorRes
{
    std::uint32_t result = 0;
    std::uint32_t curid = 0;
    std::uint32_t channelId = 0;
    std::uint32_t id = 0;

    void unmarshal(Unpack& up);
    void unpack(const std::string& bytes);
};
using CancelSubscribeAnchorRes = SubscribeAnchorRes;

} // namespace sox
