/*
 * Writes the 12-byte subscribe request and reads its 16-byte reply, both plain u32 fields in a
 * fixed order.
 */
#include "protocol/subscribe.h"

#include "littleendian.h"

namespace sox {

void SubscribeAnchorReq::marshal(Pack& p) const
{
    p.push_uint32(curid).push_uint32(channelId).push_uint32(id);
}

std::string SubscribeAnchorReq::pack() const
{
    std::string out;
    out.reserve(12);
    detail::appendLE(out, curid, 4);
    detail::appendLE(out, channelId, 4);
    detail::appendLE(out, id, 4);
    return out;
}

void SubscribeAnchorRes::unmarshal(Unpack& up)
{
    // Input shorter than 16 bytes throws, with the fields read so far already changed.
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
