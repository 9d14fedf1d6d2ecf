/*
 * Turns the body of a backend answer into plain records that hold their own copies of the data.
 * Control enters at readIncoming, which picks a reader from the connection and the two message
 * numbers and returns its result as one alternative of a variant. Each reader unpacks the
 * envelope, checks the field that tells whether the answer applies, and only then copies
 * properties out, so a caller must look at that field before using the rest. Properties are
 * optional: an absent one leaves the default of the freshly built record. Unpacking errors pass
 * through to the caller, except those of single actions in readSubscribeAnswer.
 */
#include "cardanswers.h"

#include "datetimetext.h"
#include "decimaltext.h"
#include "globaldef.h"

#include "protocol/catalogue.h"

#include <QByteArray>

namespace glimmerix {

namespace {

// Null means the key is absent, which keeps it distinct from a present but empty text. The pointer
// leads into the map, so it holds only while the map lives unchanged.
const std::string* findProperty(const sox::PropertyMap& props, std::uint32_t key)
{
    const auto it = props.find(key);
    return it == props.end() ? nullptr : &it->second;
}

// The size is passed along, so a text with a zero byte inside is not cut short there.
QString utf8Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One property of a singer answer: where it goes, and the line logged when it is absent
// (none without a text; the fresh record's field stays as it is).
struct SingerProperty
{
    std::uint32_t key;
    // A plain function pointer, so the lambdas in the table cannot capture anything. The value is
    // only a view of the answer's bytes: a store function has to copy or parse it before
    // returning.
    void (*store)(SingerInfo& record, std::string_view value);
    std::uint16_t level;
    const char* missingText;
};

// In the order in which the answer is read.
const SingerProperty kSingerProperties[] = {
    {sox::MINLEVEL, [](SingerInfo& r, std::string_view v) { r.minlevel = sox::atoiBytes(v); }, kLogInfo,
     "receive SingerInfo no MINLEVEL"},
    {sox::MUSIC_SONGLINK, [](SingerInfo& r, std::string_view v) { r.songLink = v; }, kLogWarn,
     "receive SingerInfo no MUSIC_SONGLINK"},
    {sox::MUSIC_SONGNAME, [](SingerInfo& r, std::string_view v) { r.songname = v; }, kLogInfo,
     "receive SingerInfo no MUSIC_SONGNAME"},
    {sox::MAXPICCOUNT, [](SingerInfo& r, std::string_view v) { r.maxPicCount = sox::atoiBytes(v); }, kLogInfo, nullptr},
    {sox::MUSIC_KEY_ZONELINK, [](SingerInfo& r, std::string_view v) { r.zoneLink = v; }, kLogInfo,
     "receive SingerInfo no MUSIC_KEY_ZONELINK"},
    {sox::MUSIC_KEY_ALBUMLINK, [](SingerInfo& r, std::string_view v) { r.photoZoneLink = v; }, kLogInfo,
     "receive SingerInfo no MUSIC_KEY_ALBUMLINK"},
    {sox::CONTRACTCHANNEL, [](SingerInfo& r, std::string_view v) { r.channelNum = v; }, kLogInfo,
     "receive SingerInfo no CONTRACTCHANNEL "},
    {sox::SETTINGLINK, [](SingerInfo& r, std::string_view v) { r.settingLink = v; }, kLogInfo,
     "receive SingerInfo no SETTINGLINK"},
    {sox::LEVELNAME, [](SingerInfo& r, std::string_view v) { r.levelName = v; }, kLogInfo,
     "receive SingerInfo no LEVELNAME"},
};

} // namespace

SingerAnswer readSingerAnswer(const std::string& body)
{
    // Read in place: each text is copied once, from the inflated bytes into the record.
    sox::Unpack up(body.data(), body.size());
    const sox::tagResCardLightInfoZipView answer(up);
    SingerAnswer out;
    out.success = answer.success();
    if (!out.success)
        return out;
    out.record.uid = answer.uid();
    const sox::tagResCardLightInfoView& info = answer.info();
    // The loop follows the table and not the map, so the notes come out in table order whatever
    // the answer's order. With no properties at all, the nine entries give eight notes, because
    // MAXPICCOUNT has no text.
    for (const SingerProperty& property : kSingerProperties) {
        const auto found = info.props.find(property.key);
        if (found != info.props.end())
            property.store(out.record, found->second);
        else if (property.missingText)
            out.missing.push_back(ReadNote{property.level, property.missingText});
    }
    out.record.photos.reserve(static_cast<qsizetype>(info.photos.size()));
    // Link and page are turned into strings of their own here, since the record outlives the
    // answer they are read from.
    for (const auto& [link, page] : info.photos)
        out.record.photos.append(PhotoItem{std::string(link), std::string(page)});
    return out;
}

NobleAnswer readNobleAnswer(const std::string& body)
{
    sox::tagResNobleInfoZip answer;
    answer.unpack(body);
    const sox::tagResNobleInfo& info = answer.info;
    NobleAnswer out;
    out.result = info.result;
    // On an error answer even the uid stays at its default, so the result must be checked before
    // the record is used.
    if (out.result != 0)
        return out;

    NobleInfo& record = out.record;
    record.uid = info.uid;
    const auto& props = info.props;
    // Any number other than zero sets the flag: 2 counts just as 1 does.
    if (const std::string* v = findProperty(props, sox::NOBLE_NOTICE_ENABLED))
        record.noticeEnabled = decimalOrZero<qint64>(*v) != 0;
    if (const std::string* v = findProperty(props, sox::NOBLE_SUBSCRIBED))
        record.subscribed = decimalOrZero<qint64>(*v) != 0;
    if (const std::string* v = findProperty(props, sox::NOBLE_EXPIRE_DATE))
        record.expireDate = glimmerix::readLocalDateTime(utf8Text(*v)); // also in a skipped hour
    if (const std::string* v = findProperty(props, sox::NOBLE_NAME))
        record.nobleName = utf8Text(*v);
    // The id goes into both the user's record and the separate car entry, so that the two agree.
    // The image address is kept in the car entry alone.
    if (const std::string* v = findProperty(props, sox::NOBLE_CAR_ID)) {
        record.carId = decimalOrZero<quint32>(*v);
        out.car.carId = record.carId;
    }
    if (const std::string* v = findProperty(props, sox::NOBLE_CAR_IMAGE_URL))
        out.car.imageUrl = utf8Text(*v);
    if (const std::string* v = findProperty(props, sox::NOBLE_PLATE_TYPE))
        record.plateType = decimalOrZero<quint32>(*v);
    if (const std::string* v = findProperty(props, sox::NOBLE_PLATE_LEVEL))
        record.plateLevel = decimalOrZero<quint32>(*v);
    if (const std::string* v = findProperty(props, sox::NOBLE_PLATE_NUMBER))
        record.plateNumber = utf8Text(*v);
    if (const std::string* v = findProperty(props, sox::NOBLE_CAR_STATE))
        record.carState = decimalOrZero<quint32>(*v);

    // Both lists grow by one in each round, so position i in one matches position i in the other.
    // A medal without an id is still added, with the default id.
    for (const auto& medalProps : info.medals) {
        MedalInfo medal;
        if (const std::string* v = findProperty(medalProps, sox::MEDAL_ID))
            medal.medalId = decimalOrZero<quint32>(*v);
        if (const std::string* v = findProperty(medalProps, sox::MEDAL_SMALL_IMAGE_URL))
            medal.smallImageUrl = utf8Text(*v);
        out.medals.append(medal);
        record.medals.append(medal.medalId);
    }
    return out;
}

ActivityAnswer readActivityAnswer(const std::string& body)
{
    sox::PAppActionEx action;
    action.unpack(body);
    ActivityAnswer out;
    // The payload is a second message packed inside the action. Both the application id and the
    // action type must match before it is unpacked, as other payloads have another layout.
    out.isActivityResponse = action.appId == sox::kActivityAppId && action.actionType == sox::kActivityResAction;
    if (!out.isActivityResponse)
        return out;
    sox::PActivityBatchQuerySingerInfoResp resp;
    resp.unpack(action.data);
    out.actId = resp.act_id;
    // The map keeps one state per user, so inserting a uid again would replace the earlier state.
    for (const auto& [uid, status] : resp.uid_status)
        out.states.insert(UID_T(uid), status);
    return out;
}

SubscribeAnswer readSubscribeAnswer(const std::string& body)
{
    sox::PComboAppActionCZipMsg combo;
    // This stands outside the try block: a broken envelope throws to the caller, while a broken
    // action inside it only ends the loop. If the second of three actions fails to unpack, the
    // first result is kept, error is set and the third action is not read.
    combo.unpack(body);
    SubscribeAnswer out;
    try {
        for (const sox::PAppAction& action : combo.actions) {
            if (action.svcType != sox::kSubscribeSvcType || action.appId != sox::kSubscribeAppId)
                continue;
            // 0 marks the answer to a subscription and 1 the answer to a cancellation. Other
            // action types are skipped before their payload is touched.
            std::uint32_t isCancel = 0;
            if (action.actionType == sox::kCancelSubscribeResAction)
                isCancel = 1;
            else if (action.actionType != sox::kSubscribeResAction)
                continue;
            sox::SubscribeAnchorRes res;
            res.unpack(action.data);
            // The values are matched to the members of SubInfo by position, so the two orders must
            // change together.
            out.results.push_back(SubInfo{isCancel, res.result, res.curid, res.channelId, res.id});
        }
    } catch (const sox::UnpackError& error) {
        out.error = error.what();
    }
    return out;
}

IncomingAnswer readIncoming(sox::ServiceConnection conn, std::uint32_t maxType, std::uint32_t minType,
                            const std::string& body)
{
    // A new kind of answer needs a case here, a reader and an alternative in IncomingAnswer.
    switch (sox::classifyIncoming(conn, maxType, minType)) {
    case sox::IncomingMessage::SingerInfo:
        return readSingerAnswer(body);
    case sox::IncomingMessage::NobleInfo:
        return readNobleAnswer(body);
    case sox::IncomingMessage::SingerActivity:
        return readActivityAnswer(body);
    case sox::IncomingMessage::SubscribeInfo:
        return readSubscribeAnswer(body);
    case sox::IncomingMessage::Ignored:
        break;
    }
    return std::monostate();
}

} // namespace glimmerix
