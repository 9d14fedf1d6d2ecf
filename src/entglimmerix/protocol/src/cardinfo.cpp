/*
 * Writes the card queries as bytes and reads the replies back. A query's pack builds short layouts
 * by hand, and its marshal writes the same fields through a Pack. In the zipped replies, unpack
 * wraps the bytes in an Unpack, unmarshal inflates the stream into a record, and a second Unpack
 * over that record fills the info. Data too short for a pop, or a stream zlib rejects, ends in an
 * UnpackError.
 */
#include "protocol/cardinfo.h"

#include "protocol/containers.h"
#include "protocol/zip.h"

#include "littleendian.h"

namespace sox {

const char* const kUnzipCardInfoError = "UNZIP tagResCardLightInfoZip error";

void PQuerySingerInfoReq::marshal(Pack& p) const
{
    p.push_uint32(uid);
}

std::string PQuerySingerInfoReq::pack() const
{
    // Must give the same bytes as marshal: uid 258 becomes 02 01 00 00.
    std::string out;
    detail::appendLE(out, uid, 4);
    return out;
}

void tagResCardLightInfo::unmarshal(Unpack& up)
{
    unmarshal_container(up, props);
    unmarshal_container(up, photos);
}

void tagResCardLightInfoView::unmarshal(Unpack& up)
{
    unmarshal_container(up, props);
    unmarshal_container(up, photos);
}

tagResCardLightInfo tagResCardLightInfoView::toOwned() const
{
    tagResCardLightInfo owned;
    owned.props.reserve(props.size());
    // The hint at the end fits entries that come in ascending key order, where each new key
    // belongs last.
    for (const auto& [key, value] : props)
        owned.props.emplace_hint(owned.props.cend(), key, std::string(value));
    owned.photos.reserve(photos.size());
    for (const auto& [link, page] : photos)
        owned.photos.emplace_back(link, page);
    return owned;
}

// Members are initialised in the order the class declares them, not the order listed here, so they
// must be declared in wire order: flag, uid, length, stream.
tagResCardLightInfoZipView::tagResCardLightInfoZipView(Unpack& up)
    : m_success(up.pop_bool())
    , m_uid(up.pop_uint32())
    , m_rawLen(up.pop_uint32())
    // Inflated straight from the received bytes.
    , m_raw(m_rawLen, up.pop_varstr32_view(), kUnzipCardInfoError)
{
    Unpack inflated(m_raw.data(), m_raw.size());
    m_info.unmarshal(inflated);
}

void tagResCardLightInfoZip::unmarshal(Unpack& up)
{
    // These fields are already overwritten if the inflate below throws.
    success = up.pop_bool();
    uid = up.pop_uint32();
    rawLen = up.pop_uint32();
    // Inflated straight from the received bytes; zipData is only filled by writers.
    const InflatedRecord raw(rawLen, up.pop_varstr32_view(), kUnzipCardInfoError);
    Unpack inflated(raw.data(), raw.size());
    info.unmarshal(inflated);
}

void tagResCardLightInfoZip::unpack(const std::string& bytes)
{
    Unpack up(bytes.data(), bytes.size());
    unmarshal(up);
}

void PQueryNobleInfoReq::marshal(Pack& p) const
{
    p.push_uint32(uid);
    marshal_container(p, extend);
}

std::string PQueryNobleInfoReq::pack() const
{
    // With no entries, a zero count follows uid, 8 bytes in all.
    if (extend.empty()) {
        std::string out;
        detail::appendLE(out, uid, 4);
        detail::appendLE(out, 0, 4);
        return out;
    }
    return packToString(*this);
}

void tagResNobleInfo::unmarshal(Unpack& up)
{
    result = up.pop_uint32();
    uid = up.pop_uint32();
    unmarshal_container(up, props);
    unmarshal_container(up, medals);
    unmarshal_container(up, extend);
}

void tagResNobleInfoZip::unmarshal(Unpack& up)
{
    rawLen = up.pop_uint32();
    // Inflated straight from the received bytes; zipData is only filled by writers.
    const InflatedRecord raw(rawLen, up.pop_varstr32_view(), kUnzipCardInfoError);
    Unpack inflated(raw.data(), raw.size());
    info.unmarshal(inflated);
}

void tagResNobleInfoZip::unpack(const std::string& bytes)
{
    Unpack up(bytes.data(), bytes.size());
    unmarshal(up);
}

} // namespace sox
