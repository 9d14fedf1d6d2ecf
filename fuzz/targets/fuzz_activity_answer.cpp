// 300/123: PAppActionEx (with inflation of its data) and the PActivityBatchQuerySingerInfoResp
// inside, read into the activity states as the protocol client reads it.

#include "cardanswers.h"
#include "fuzzsupport.h"

#include "protocol/catalogue.h"

namespace {

std::string zippedAction(const std::string& resp, std::uint8_t hint)
{
    const std::string framed = fuzzsupport::zippedFrame(resp, hint);
    if (framed.size() >= 0x10000)
        return std::string();
    std::string out;
    fuzzsupport::appendU32(out, 0);
    fuzzsupport::appendU32(out, 2013);
    fuzzsupport::appendU32(out, 15);
    out.push_back(static_cast<char>(framed.size()));
    out.push_back(static_cast<char>(framed.size() >> 8));
    out += framed;
    fuzzsupport::appendU32(out, 0); // props
    fuzzsupport::appendU32(out, 1); // extProps: "zipped" -> ""
    out += std::string("\x06\x00zipped\x00\x00", 10);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto body = fuzzsupport::answerBody(data, size, &zippedAction))
        fuzzsupport::readAllowingUnpackErrors([&] { glimmerix::readActivityAnswer(*body); });
    return 0;
}
