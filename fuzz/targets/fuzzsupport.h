#pragma once

// Helpers shared by the fuzz targets: the compressed framing around fuzz bytes, so that
// the records behind the zlib streams get fuzzed too and not only the framing.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

inline void appendU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

// u32 stated length, then a varstr32 zlib stream of raw. The stated length is taken from
// the fuzz bytes' own first byte so that short and long claims are both explored.
inline std::string zippedFrame(const std::string& raw, std::uint8_t lengthHint)
{
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::string stream(length, '\0');
    compress(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    stream.resize(length);
    std::uint32_t stated = static_cast<std::uint32_t>(raw.size());
    if (lengthHint & 0x80)
        stated = lengthHint & 0x40 ? stated + (lengthHint & 0x3F) : (stated > (lengthHint & 0x3Fu) ? stated - (lengthHint & 0x3F) : 0);
    std::string out;
    appendU32(out, stated);
    appendU32(out, static_cast<std::uint32_t>(stream.size()));
    out += stream;
    return out;
}

// Input layout: byte 0 chooses the mode; mode bit 0 clear means the rest is the body as
// it arrives, set means the rest is the uncompressed record to be framed.
struct Input {
    bool wrap = false;
    std::uint8_t hint = 0;
    std::string rest;
};

inline bool split(const std::uint8_t* data, std::size_t size, Input& in)
{
    if (size < 1)
        return false;
    in.wrap = data[0] & 1;
    in.hint = data[0];
    in.rest.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    return true;
}

} // namespace fuzzsupport
