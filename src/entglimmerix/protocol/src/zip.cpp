/*
 * Inflates zlib streams whose inflated length the message states. Both entry points check that
 * length against kMaxInflatedLength before taking memory for it.
 */
#include "protocol/zip.h"

#include "protocol/packet.h"

#include <zlib.h>

namespace sox {

namespace {

// Inflates into out, which has room for statedLength bytes, and returns the bytes produced.
std::size_t inflateInto(char* out, std::uint32_t statedLength, std::string_view stream, const char* errorText)
{
    // Goes in as the room available and comes back as the bytes written. A stream that needs more
    // room is an error, not cut short.
    uLongf produced = statedLength;
    const int rc = uncompress(reinterpret_cast<Bytef*>(out), &produced, reinterpret_cast<const Bytef*>(stream.data()),
                              static_cast<uLong>(stream.size()));
    if (rc != Z_OK)
        throw UnpackError(errorText);
    return produced;
}

} // namespace

std::string inflateStated(std::uint32_t statedLength, std::string_view stream, const char* errorText)
{
    if (statedLength > kMaxInflatedLength)
        throw UnpackError(errorText);
    std::string out(statedLength, '\0');
    // A stream may yield less than stated: with 100 stated and 80 produced, the string shrinks to
    // 80.
    out.resize(inflateInto(out.data(), statedLength, stream, errorText));
    return out;
}

InflatedRecord::InflatedRecord(std::uint32_t statedLength, std::string_view stream, const char* errorText)
{
    if (statedLength > kMaxInflatedLength)
        throw UnpackError(errorText);
    char* out = m_inline;
    if (statedLength > kInlineBytes) {
        m_heap.assign(statedLength, '\0');
        out = m_heap.data();
    }
    m_size = inflateInto(out, statedLength, stream, errorText);
    // May point into this object's own m_inline, so a memberwise copy would point into the source
    // object.
    m_data = out;
}

} // namespace sox
