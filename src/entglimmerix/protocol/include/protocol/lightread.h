#pragma once

// Reading one value out of a packed PluginExtentProps blob in place, for the paint path:
// no allocation, no exception, the same answer as a full unpack followed by a lookup.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sox {

// Finds the value of key in the blob; the later of two entries wins. A blob that a full
// unpack would reject answers false, whatever it holds before the fault.
bool findPluginExtentValue(const char* blob, std::size_t size, std::uint16_t key, std::string_view& value) noexcept;

// Decimal text read the way atoi reads it: leading white space, an optional sign, the
// digits up to the first other byte; 0 when there are none. Out-of-range values are
// clamped to the long range and then narrowed to int, as glibc's atoi does.
int atoiBytes(std::string_view text) noexcept;

// findPluginExtentValue followed by atoiBytes; false when the key is missing or the blob
// is malformed (level is then 0).
bool readPluginExtentLevel(const char* blob, std::size_t size, std::uint16_t key, int& level) noexcept;

} // namespace sox
