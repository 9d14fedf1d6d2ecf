/*
 * Turns fuzz bytes into answer bodies: the first byte selects raw or wrapped, and zippedFrame
 * compresses a record behind two lengths written by appendU32.
 */
#include "fuzzsupport.h"

#include <zlib.h>

namespace fuzzsupport {

void appendU32(std::string& out, std::uint32_t v)
{
    // Least significant byte first on any host: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string zippedFrame(const std::string& raw, std::uint8_t lengthHint)
{
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::string stream(length, '\0');
    // length goes in as the buffer's capacity and comes back as the compressed size.
    compress(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    stream.resize(length);
    std::uint32_t stated = static_cast<std::uint32_t>(raw.size());
    // Bit 7 falsifies the length: for 10 raw bytes, 0xC3 states 13, 0x83 states 7 and 0x8B stops
    // at 0.
    if (lengthHint & 0x80)
        stated = lengthHint & 0x40 ? stated + (lengthHint & 0x3F)
                                   : (stated > (lengthHint & 0x3Fu) ? stated - (lengthHint & 0x3F) : 0);
    std::string out;
    appendU32(out, stated);
    appendU32(out, static_cast<std::uint32_t>(stream.size()));
    out += stream;
    return out;
}

std::optional<std::string> answerBody(const std::uint8_t* data, std::size_t size, Wrap wrap)
{
    if (size < 1)
        return std::nullopt;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    return data[0] & 1 ? wrap(rest, data[0]) : rest;
}

} // namespace fuzzsupport
