#pragma once

// Helpers shared by the fuzz targets: the compressed framing around fuzz bytes, so that
// the records behind the zlib streams get fuzzed too and not only the framing.

#include "protocol/packet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fuzzsupport {

void appendU32(std::string& out, std::uint32_t v);

// u32 stated length, then a varstr32 zlib stream of raw. The stated length is taken from
// the fuzz bytes' own first byte so that short and long claims are both explored.
std::string zippedFrame(const std::string& raw, std::uint8_t lengthHint);

// Builds an answer's body around its uncompressed record; hint is the input's first byte.
using Wrap = std::string (*)(const std::string& record, std::uint8_t hint);

// The answer body an input stands for. Byte 0 chooses: bit 0 clear, the rest is the body
// as it arrives; set, the rest is the uncompressed record that wrap frames. None for an
// empty input.
std::optional<std::string> answerBody(const std::uint8_t* data, std::size_t size, Wrap wrap);

// Runs read; an UnpackError is one of the outcomes a reader may have.
template <class Read>
void readAllowingUnpackErrors(Read read)
{
    try {
        read();
    } catch (const sox::UnpackError&) {
    }
}

} // namespace fuzzsupport
