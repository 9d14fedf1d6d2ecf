// 32/1: tagResCardLightInfoZip with its inflated tagResCardLightInfo, read into the
// singer record as the protocol client reads it (in place), and with texts of its own:
// both readings must fail alike or give the same record.

#include "cardanswers.h"
#include "fuzzsupport.h"

#include "protocol/catalogue.h"

#include <optional>

namespace {

// The error text, or nothing and the record.
struct Reading
{
    std::optional<std::string> error;
    sox::tagResCardLightInfo record;
};

// The answer's result byte and its compressed info.
std::string zippedInfo(const std::string& info, std::uint8_t hint)
{
    return std::string("\x01\x4d\x00\x00\x00", 5) + fuzzsupport::zippedFrame(info, hint);
}

Reading readInPlace(const std::string& body)
{
    Reading out;
    try {
        sox::Unpack up(body.data(), body.size());
        const sox::tagResCardLightInfoZipView answer(up);
        out.record = answer.info().toOwned();
    } catch (const sox::UnpackError& e) {
        out.error = e.what();
    }
    return out;
}

Reading readOwned(const std::string& body)
{
    Reading out;
    try {
        sox::tagResCardLightInfoZip answer;
        answer.unpack(body);
        out.record = std::move(answer.info);
    } catch (const sox::UnpackError& e) {
        out.error = e.what();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<std::string> wrapped = fuzzsupport::answerBody(data, size, &zippedInfo);
    if (!wrapped)
        return 0;
    const std::string& body = *wrapped;
    fuzzsupport::readAllowingUnpackErrors([&] { glimmerix::readSingerAnswer(body); });
    const Reading inPlace = readInPlace(body);
    const Reading owned = readOwned(body);
    if (inPlace.error != owned.error)
        __builtin_trap();
    if (!inPlace.error && (inPlace.record.props != owned.record.props || inPlace.record.photos != owned.record.photos))
        __builtin_trap();
    return 0;
}
