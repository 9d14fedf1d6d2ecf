/*
 * Wraps a message body in the outer packet: two type numbers, a text with a 16-bit length, then
 * one with a 32-bit length. marshal and pack write the same layout, so a change to one needs the
 * same change in the other.
 */
#include "protocol/envelope.h"

#include "littleendian.h"

namespace sox {

using detail::appendLE;

namespace {

const char* const kSzMsgTooBig = "push_varstr: szMsg too big";

} // namespace

void PServicePacket::marshal(Pack& p) const
{
    if (szMsg.size() >= 0x10000)
        throw PackError(kSzMsgTooBig);
    p.push_uint32(maxType).push_uint32(minType).push_varstr(szMsg).push_varstr32(szLongMsg);
}

void PServicePacket::unmarshal(Unpack& up)
{
    maxType = up.pop_uint32();
    minType = up.pop_uint32();
    szMsg = up.pop_varstr();
    // The long text is read when the short one is empty and bytes remain; otherwise szLongMsg
    // keeps its earlier value.
    if (szMsg.empty() && !up.empty())
        szLongMsg = up.pop_varstr32();
}

std::string PServicePacket::pack() const
{
    if (szMsg.size() >= 0x10000)
        throw PackError(kSzMsgTooBig);
    if (szLongMsg.size() > 0xFFFFFFFFu)
        throw PackError("append buffer overflow");
    // Requests are packed on every hover; the size is known, so one allocation does.
    std::string out;
    // The fixed parts take 14 bytes, so a 4-byte body makes an 18-byte packet.
    out.reserve(4 + 4 + 2 + szMsg.size() + 4 + szLongMsg.size());
    appendLE(out, maxType, 4);
    appendLE(out, minType, 4);
    appendLE(out, static_cast<std::uint32_t>(szMsg.size()), 2);
    out.append(szMsg);
    appendLE(out, static_cast<std::uint32_t>(szLongMsg.size()), 4);
    out.append(szLongMsg);
    return out;
}

void PServicePacket::unpack(const std::string& bytes)
{
    Unpack up(bytes.data(), bytes.size());
    unmarshal(up);
}

} // namespace sox
