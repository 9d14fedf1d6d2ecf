/*
 * Writes and reads the little-endian wire format. Pack appends to a BlockBuffer it holds by
 * reference, and the pushes end in push_bytes or pushPrefixed, which throw PackError when the
 * buffer cannot grow. Unpack is a cursor over the caller's bytes, so those bytes must outlive both
 * the Unpack and the views it returns.
 */
#include "protocol/packet.h"

#include <cstring>
#include <ostream>

namespace sox {

namespace {
const char* const kAppendOverflow = "append buffer overflow";
} // namespace

Pack::Pack(BlockBuffer& buffer)
    : m_buffer(buffer)
    , m_start(buffer.size())
{
}

Pack& Pack::push_bytes(const void* data, std::size_t n)
{
    if (!m_buffer.append(static_cast<const char*>(data), n))
        throw PackError(kAppendOverflow);
    return *this;
}

Pack& Pack::push_uint8(std::uint8_t v)
{
    return push_bytes(&v, 1);
}

Pack& Pack::push_uint16(std::uint16_t v)
{
    // Splitting by shifts keeps the byte order the same on any host: 0x1234 is written as 34 12.
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    return push_bytes(b, sizeof b);
}

Pack& Pack::push_uint32(std::uint32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return push_bytes(b, sizeof b);
}

Pack& Pack::pushPrefixed(const unsigned char* prefix, std::size_t prefixLength, const void* data, std::size_t n)
{
    // Grow once up front so that a failure leaves nothing half-written; a source inside
    // our own storage is found again after the move.
    const char* src = static_cast<const char*>(data);
    // The addresses are compared as integers because ordering unrelated pointers with < is
    // unspecified. The test for a zero base covers a buffer that has no storage yet.
    const auto base = reinterpret_cast<std::uintptr_t>(m_buffer.data());
    const auto at = reinterpret_cast<std::uintptr_t>(src);
    const bool inside = base != 0 && at >= base && at < base + m_buffer.size();
    const std::size_t offset = inside ? std::size_t(at - base) : 0;
    if (!m_buffer.increase_capacity(prefixLength + n))
        throw PackError(kAppendOverflow);
    if (inside)
        src = m_buffer.data() + offset;
    // The results are not checked, as the room for both pieces was secured above.
    m_buffer.append(reinterpret_cast<const char*>(prefix), prefixLength);
    m_buffer.append(src, n);
    return *this;
}

Pack& Pack::push_varstr(const void* data, std::size_t n)
{
    // The u16 prefix can state at most 65535, so a text of 65536 bytes throws before anything is
    // written.
    if (n >= 0x10000)
        throw PackError("push_varstr: varstr too big");
    const unsigned char length[2] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8)};
    return pushPrefixed(length, sizeof length, data, n);
}

Pack& Pack::push_varstr32(const void* data, std::size_t n)
{
    if (n > 0xFFFFFFFFu)
        throw PackError(kAppendOverflow);
    const unsigned char length[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                     static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    return pushPrefixed(length, sizeof length, data, n);
}

Unpack::Unpack(const void* data, std::size_t size)
    : m_cursor(static_cast<const char*>(data))
    , m_remaining(size)
{
}

std::uint32_t Unpack::pop_uint8()
{
    // The fixed-size pops check before they move, so a failed one leaves the cursor where it was.
    if (m_remaining < 1)
        throw UnpackError("pop_uint8: not enough data");
    const std::uint32_t v = static_cast<unsigned char>(m_cursor[0]);
    m_cursor += 1;
    m_remaining -= 1;
    return v;
}

std::uint32_t Unpack::pop_uint16()
{
    if (m_remaining < 2)
        throw UnpackError("pop_uint16: not enough data");
    const auto* b = reinterpret_cast<const unsigned char*>(m_cursor);
    const std::uint32_t v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8;
    m_cursor += 2;
    m_remaining -= 2;
    return v;
}

std::uint32_t Unpack::pop_uint32()
{
    if (m_remaining < 4)
        throw UnpackError("pop_uint32: not enough data");
    const auto* b = reinterpret_cast<const unsigned char*>(m_cursor);
    // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more
    // would run into the sign bit.
    const std::uint32_t v =
        std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    m_cursor += 4;
    m_remaining -= 4;
    return v;
}

const char* Unpack::pop_fetch_ptr(std::size_t n)
{
    if (m_remaining < n)
        throw UnpackError("pop_fetch_ptr: not enough data");
    const char* p = m_cursor;
    m_cursor += n;
    m_remaining -= n;
    return p;
}

std::string_view Unpack::pop_varstr_view()
{
    // When the body is too short, the throw comes after the prefix was consumed, so the cursor
    // then stands 2 bytes further on.
    const std::size_t n = pop_uint16();
    return std::string_view(pop_fetch_ptr(n), n);
}

std::string_view Unpack::pop_varstr32_view()
{
    const std::size_t n = pop_uint32();
    return std::string_view(pop_fetch_ptr(n), n);
}

std::string Unpack::pop_varstr()
{
    // Copies the bytes, so the result may outlive the input.
    return std::string(pop_varstr_view());
}

std::string Unpack::pop_varstr32()
{
    return std::string(pop_varstr32_view());
}

Marshallable::~Marshallable() = default;

// Fallback text for message types that do not override trace.
std::ostream& Marshallable::trace(std::ostream& os) const
{
    return os << "trace Marshallable [ not immplement ]";
}

} // namespace sox
