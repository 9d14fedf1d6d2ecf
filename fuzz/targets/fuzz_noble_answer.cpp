// 32/3: tagResNobleInfoZip with its inflated tagResNobleInfo, read into the noble, car
// and medal records as the protocol client reads it.

#include "cardanswers.h"
#include "fuzzsupport.h"

#include "protocol/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::Input in;
    if (!fuzzsupport::split(data, size, in))
        return 0;
    const std::string body = in.wrap ? fuzzsupport::zippedFrame(in.rest, in.hint) : in.rest;
    try {
        glimmerix::readNobleAnswer(body);
    } catch (const sox::UnpackError&) {
    }
    return 0;
}
