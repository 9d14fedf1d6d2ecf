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
    const Reading inPlace = readInPlace(body);
    const Reading owned = readOwned(body);
    if (inPlace.error != owned.error)
        __builtin_trap();
    if (!inPlace.error && (inPlace.record.props != owned.record.props || inPlace.record.photos != owned.record.photos))
        __builtin_trap();
    return 0;
}
