#include "protocol/subscribe.h"

namespace sox {

void SubscribeAnchorReq::marshal(Pack& p) const
{
    p.push_uint32(curid).push_uint32(channelId).push_uint32(id);
}

std::string SubscribeAnchorReq::pack() const
{
    BlockBuffer buffer;
    Pack p(buffer);
    marshal(p);
    return p.str();
}

void SubscribeAnchorRes::unmarshal(Unpack& up)
{
    result = up.pop_uint32();
    curid = up.pop_uint32();
    channelId = up.pop_uint32();
    id = up.pop_uint32();
}

void SubscribeAnchorRes::unpack(const std::string& bytes)
{
    Unpack up(bytes.data(), bytes.size());
    unmarshal(up);
}

} // namespace sox
