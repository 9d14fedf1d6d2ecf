/*
 * Reads and writes application actions, singly or as a list, and inflates content that arrives
 * compressed. The extended form must read all its fields first, since the mark that data is
 * compressed comes after data itself; the list form carries a flag ahead of its content. Both
 * inflate through inflateStated, which bounds the claimed length.
 */
#include "protocol/appaction.h"

#include "protocol/containers.h"
#include "protocol/zip.h"

namespace sox {

const char* const kZippedKey = "zipped";
const char* const kUnzipActionDataError = "UNZIP PComboAppActionCZipMsg error";
const char* const kUnzipActionListError = "UNZIP PComboAppActionCZipMsg err";

void PAppAction::marshal(Pack& p) const
{
    p.push_uint32(svcType).push_uint32(appId).push_uint32(actionType).push_varstr(data);
    marshal_container(p, props);
}

void PAppAction::unmarshal(Unpack& up)
{
    svcType = up.pop_uint32();
    appId = up.pop_uint32();
    actionType = up.pop_uint32();
    data = up.pop_varstr();
    unmarshal_container(up, props);
}

std::string PAppAction::pack() const
{
    return packToString(*this);
}

void PAppAction::unpack(const std::string& bytes)
{
    Unpack up(bytes.data(), bytes.size());
    unmarshal(up);
}

void PAppActionEx::marshal(Pack& p) const
{
    PAppAction::marshal(p);
    marshal_container(p, extProps);
}

void PAppActionEx::unmarshal(Unpack& up)
{
    PAppAction::unmarshal(up);
    unmarshal_container(up, extProps);
    // Only the key's presence counts, not its value. data then holds a 32-bit inflated length and
    // a zlib stream with a 32-bit length prefix.
    if (extProps.count(kZippedKey) == 0)
        return;
    Unpack zipped(data.data(), data.size());
    const std::uint32_t statedLength = zipped.pop_uint32();
    const std::string_view stream = zipped.pop_varstr32_view();
    // stream points into data, so data is replaced only once the inflated bytes stand in a string
    // of their own.
    data = inflateStated(statedLength, stream, kUnzipActionDataError);
}

void PComboAppActionCZipMsg::unmarshal(Unpack& up)
{
    msgType = up.pop_uint32();
    msgSubType = up.pop_uint32();
    zipped = up.pop_bool();
    if (!zipped) {
        unmarshal_container(up, actions);
        return;
    }
    const std::uint32_t statedLength = up.pop_uint32();
    const std::string_view stream = up.pop_varstr32_view();
    const std::string list = inflateStated(statedLength, stream, kUnzipActionListError);
    Unpack inflated(list.data(), list.size());
    unmarshal_container(inflated, actions);
}

void PComboAppActionCZipMsg::unpack(const std::string& bytes)
{
    Unpack up(bytes.data(), bytes.size());
    unmarshal(up);
}

} // namespace sox
