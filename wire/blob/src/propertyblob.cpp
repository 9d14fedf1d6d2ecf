/*
 * Serialises a property map into one byte string, writing integers a byte at a time so the result
 * does not depend on the host's byte order.
 */
#include "glimmerixwire/propertyblob.h"

#include <stdexcept>

namespace glimmerix::wire {

namespace {

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string packPropertyBlob(const std::map<std::uint16_t, std::string>& props)
{
    std::string out;
    appendLittleEndian(out, static_cast<std::uint32_t>(props.size()), 4);
    for (const auto& [key, value] : props) {
        // Without this check the cast below would keep only the low 16 bits and state 65537 bytes
        // as 1.
        if (value.size() > 0xFFFF)
            throw std::length_error("packPropertyBlob: value too long for its 16-bit length");
        // A map holding only key 1 with value "ab" gives 01 00 00 00, 01 00, 02 00, 61 62.
        appendLittleEndian(out, key, 2);
        appendLittleEndian(out, static_cast<std::uint32_t>(value.size()), 2);
        out += value;
    }
    return out;
}

} // namespace glimmerix::wire
