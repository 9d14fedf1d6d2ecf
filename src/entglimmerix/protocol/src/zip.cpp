#include "protocol/zip.h"

#include "protocol/packet.h"

#include <zlib.h>

namespace sox {

std::string inflateStated(std::uint32_t statedLength, std::string_view stream, const char* errorText)
{
    if (statedLength > kMaxInflatedLength)
        throw UnpackError(errorText);
    std::string out(statedLength, '\0');
    uLongf produced = statedLength;
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &produced,
                              reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
    if (rc != Z_OK)
        throw UnpackError(errorText);
    out.resize(produced);
    return out;
}

} // namespace sox
