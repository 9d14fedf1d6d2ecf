// 300/120: PComboAppActionCZipMsg (plain or compressed list) and the answers in its
// actions, read into subscription results as the protocol client reads it.

#include "cardanswers.h"
#include "fuzzsupport.h"

#include "protocol/catalogue.h"

namespace {

// The answer with its list of actions compressed, as the record wraps it.
std::string zippedList(const std::string& actions, std::uint8_t hint)
{
    std::string body;
    fuzzsupport::appendU32(body, 300);
    fuzzsupport::appendU32(body, 120);
    body.push_back('\x01');
    return body + fuzzsupport::zippedFrame(actions, hint);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto body = fuzzsupport::answerBody(data, size, &zippedList))
        fuzzsupport::readAllowingUnpackErrors([&] { glimmerix::readSubscribeAnswer(*body); });
    return 0;
}
