#pragma once

// Singer and noble information: the requests the component sends and the compressed
// answers it reads.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/flatmap.h"
#include "protocol/packet.h"
#include "protocol/zip.h"

namespace sox {

extern const char* const kUnzipCardInfoError; // "UNZIP tagResCardLightInfoZip error", both answers

// Singer property numbers.
enum SingerProperty : std::uint32_t {
    MUSIC_SONGLINK = 1,
    MUSIC_SONGNAME = 2,
    MINLEVEL = 22,
    LEVELNAME = 27,
    MAXPICCOUNT = 28,
    MUSIC_KEY_ZONELINK = 44,
    MUSIC_KEY_ALBUMLINK = 45,
    SETTINGLINK = 46,
    CONTRACTCHANNEL = 121,
};

// Noble property numbers, and those of each medal entry.
enum NobleProperty : std::uint32_t {
    NOBLE_NOTICE_ENABLED = 0,
    NOBLE_SUBSCRIBED = 1,
    NOBLE_NAME = 3,
    NOBLE_CAR_ID = 4,
    NOBLE_PLATE_TYPE = 7,
    NOBLE_PLATE_LEVEL = 8,
    NOBLE_PLATE_NUMBER = 11,
    NOBLE_CAR_IMAGE_URL = 12,
    NOBLE_EXPIRE_DATE = 25,
    NOBLE_CAR_STATE = 26,
};
enum MedalProperty : std::uint32_t {
    MEDAL_ID = 16,
    MEDAL_SMALL_IMAGE_URL = 22,
};

// 32/0
struct PQuerySingerInfoReq
{
    std::uint32_t uid = 0;

    void marshal(Pack& p) const;
    std::string pack() const;
};

// The inflated singer record.
struct tagResCardLightInfo
{
    PropertyMap props;
    std::vector<std::pair<std::string, std::string>> photos; // (photoLink, photoPageLink)

    void unmarshal(Unpack& up);
};

// The singer record read in place: each text is a view into the inflated bytes of the
// tagResCardLightInfoZipView that read it, and lives as long as that.
struct tagResCardLightInfoView
{
    FlatMap<std::uint32_t, std::string_view> props;
    std::vector<std::pair<std::string_view, std::string_view>> photos; // (photoLink, photoPageLink)

    void unmarshal(Unpack& up);
    // The same record with texts of its own.
    tagResCardLightInfo toOwned() const;
};

// 32/1 as the protocol client reads it: the answer keeps its inflated bytes (inline for
// an ordinary record) and its record points into them, so reading it copies no text and
// allocates only the record's two tables; the reader stores what it keeps. It is neither
// copied nor moved, which keeps the views valid.
class tagResCardLightInfoZipView
{
public:
    explicit tagResCardLightInfoZipView(Unpack& up);
    tagResCardLightInfoZipView(const tagResCardLightInfoZipView&) = delete;
    tagResCardLightInfoZipView& operator=(const tagResCardLightInfoZipView&) = delete;

    bool success() const { return m_success; }
    std::uint32_t uid() const { return m_uid; }
    std::uint32_t rawLen() const { return m_rawLen; }
    const tagResCardLightInfoView& info() const { return m_info; }
    // The inflated bytes, as many as the stream produced.
    std::size_t inflatedSize() const { return m_raw.size(); }

private:
    // In this order: each is read from the bytes before the next.
    bool m_success;
    std::uint32_t m_uid;
    std::uint32_t m_rawLen;
    InflatedRecord m_raw;
    tagResCardLightInfoView m_info;
};

// 32/1 with texts of its own, for readers that keep the whole record (tools, the answer
// side's tests). The layout is complete also when success is false.
struct tagResCardLightInfoZip
{
    bool success = false;
    std::uint32_t uid = 0;
    std::uint32_t rawLen = 0;
    std::string zipData;      // written by the answer side; a reader leaves it empty
    tagResCardLightInfo info; // inflated from the stream

    void unmarshal(Unpack& up);
    void unpack(const std::string& bytes);
};

// 32/2
struct PQueryNobleInfoReq
{
    std::uint32_t uid = 0;
    std::map<std::string, std::string> extend;

    void marshal(Pack& p) const;
    std::string pack() const;
};

// The inflated noble record.
struct tagResNobleInfo
{
    std::uint32_t result = 0;
    std::uint32_t uid = 0;
    PropertyMap props;
    std::vector<PropertyMap> medals;
    std::map<std::string, std::string> extend;

    void unmarshal(Unpack& up);
};

// 32/3
struct tagResNobleInfoZip
{
    std::uint32_t rawLen = 0;
    std::string zipData;  // written by the answer side; a reader leaves it empty
    tagResNobleInfo info; // inflated from the stream

    void unmarshal(Unpack& up);
    void unpack(const std::string& bytes);
};

} // namespace sox
