#pragma once

#include <cstdint>
#include <string>

namespace sox::detail {

// Appends the low `bytes` bytes of v, least significant first: the writer for messages
// whose size is known, which skip the block buffer and its 16 KiB block.
inline void appendLE(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

} // namespace sox::detail
