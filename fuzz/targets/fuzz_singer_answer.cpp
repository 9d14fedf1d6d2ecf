// 32/1: tagResCardLightInfoZip with its inflated tagResCardLightInfo, read into the
// singer record as the protocol client reads it.

#include "cardanswers.h"
#include "fuzzsupport.h"

#include "protocol/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::Input in;
    if (!fuzzsupport::split(data, size, in))
        return 0;
    std::string body = in.rest;
    if (in.wrap)
        body = std::string("\x01\x4d\x00\x00\x00", 5) + fuzzsupport::zippedFrame(in.rest, in.hint);
    try {
        glimmerix::readSingerAnswer(body);
    } catch (const sox::UnpackError&) {
    }
    return 0;
}
