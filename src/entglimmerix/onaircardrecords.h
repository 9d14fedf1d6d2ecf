#pragma once

// The card data of one user as it travels from the protocol client through the on-air
// card manager to the badges and the info card. Plain records; the manager's behaviour
// lives in the manager.

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <string>

#include "hostapi/iunk.h" // UID_T

struct PhotoItem
{
    std::string photoLink;     // picture URL
    std::string photoPageLink; // page the picture belongs to
};

struct SingerInfo
{
    std::uint32_t uid = 0;
    int minlevel = 0;
    std::string songLink;
    std::string songname;
    std::string levelName;
    std::string settingLink;
    QString nickName;
    std::string zoneLink;
    std::string photoZoneLink;
    std::string channelNum;
    int maxPicCount = 0;
    bool isCurUser = false;
    QList<QString> imagePaths; // local files of the downloaded photos, in arrival order
    QList<PhotoItem> photos;
};

// A default NobleInfo is what a reader gets for a user without a record: numbers 0,
// flags false, texts empty, an invalid date, no medals.
struct NobleInfo
{
    std::uint32_t uid = 0;
    QString nickName;
    bool noticeEnabled = false;
    bool subscribed = false;
    QString nobleName;
    std::uint32_t nobleLevel = 0;
    QDateTime expireDate;
    bool isCurUser = false;
    std::uint32_t carState = 0;
    std::uint32_t carId = 0;
    std::uint32_t plateType = 0;
    std::uint32_t plateLevel = 0;
    QString plateNumber;
    QList<std::uint32_t> medals;
};

struct MedalInfo
{
    std::uint32_t medalId = 0;
    QString smallImageUrl;
    QString imagePath; // empty until downloaded
};

struct CarInfo
{
    std::uint32_t carId = 0;
    QString imageUrl;
    QString imagePath; // empty until downloaded
};

enum CardKind : int {
    SingerCard = 0,
    NobleCard = 1,
};

// What the last card request was; user 0 of a rule never set matches no answer.
struct CardRule
{
    std::uint32_t uid = 0; // low 32 bits of the hovered user's id
    int kind = SingerCard;
    bool initialised = false;
};

// Card sizes in pixels.
constexpr int kCardWidth = 270;
constexpr int kCardFullHeight = 463;
constexpr int kSingerCardHeightCut = 158;
constexpr int kNobleCardHeightCut = 201;
constexpr int kNoMedalsHeightCut = 34;

// A card shows a noble's first six medals; the rest have no slot.
constexpr int kCardMedalSlots = 6;

// A subscription answer as handed to the card manager.
struct SubInfo
{
    std::uint32_t isCancel = 0; // 0 SubscribeAnchorRes, 1 CancelSubscribeAnchorRes
    std::uint32_t result = 0;   // 0 success
    std::uint32_t curid = 0;
    std::uint32_t channelId = 0;
    std::uint32_t id = 0;
};
