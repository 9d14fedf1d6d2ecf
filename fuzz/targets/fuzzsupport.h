#pragma once

// Helpers shared by the fuzz targets: the compressed framing around fuzz bytes, so that
// the records behind the zlib streams get fuzzed too and not only the framing.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

void appendU32(std::string& out, std::uint32_t v);

// u32 stated length, then a varstr32 zlib stream of raw. The stated length is taken from
// the fuzz bytes' own first byte so that short and long claims are both explored.
std::string zippedFrame(const std::string& raw, std::uint8_t lengthHint);

// Input layout: byte 0 chooses the mode; mode bit 0 clear means the rest is the body as
// it arrives, set means the rest is the uncompressed record to be framed.
struct Input
{
    bool wrap = false;
    std::uint8_t hint = 0;
    std::string rest;
};

bool split(const std::uint8_t* data, std::size_t size, Input& in);

} // namespace fuzzsupport
