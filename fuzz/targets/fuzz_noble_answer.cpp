// 32/3: tagResNobleInfoZip with its inflated tagResNobleInfo, read into the noble, car
// and medal records as the protocol client reads it.

#include "cardanswers.h"
#include "fuzzsupport.h"

#include "protocol/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto body = fuzzsupport::answerBody(data, size, &fuzzsupport::zippedFrame))
        fuzzsupport::readAllowingUnpackErrors([&] { glimmerix::readNobleAnswer(*body); });
    return 0;
}
