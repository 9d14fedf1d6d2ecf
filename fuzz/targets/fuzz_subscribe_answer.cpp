// 300/120: PComboAppActionCZipMsg (plain or compressed list) and the answers in its
// actions, read into subscription results as the protocol client reads it.

#include "cardanswers.h"
#include "fuzzsupport.h"

#include "protocol/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::Input in;
    if (!fuzzsupport::split(data, size, in))
        return 0;
    std::string body = in.rest;
    if (in.wrap) {
        body.clear();
        fuzzsupport::appendU32(body, 300);
        fuzzsupport::appendU32(body, 120);
        body.push_back('\x01');
        body += fuzzsupport::zippedFrame(in.rest, in.hint);
    }
    try {
        glimmerix::readSubscribeAnswer(body);
    } catch (const sox::UnpackError&) {
    }
    return 0;
}
