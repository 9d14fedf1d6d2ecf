/*
 * Answers the wire protocol's requests from the simulator's data, bent by the configured faults.
 * answer() unpacks the envelope and picks a handler by application id and message type; the
 * handler unpacks its request, builds the body and hands the envelope to deliver(). Faults act in
 * two places: handlers deal with Malformed and Error, which change the content, while deliver()
 * deals with those that change the sending. Subscriptions write to the shared context, and later
 * noble answers read them back, also on other connections.
 */
#include "wireservice.h"

#include "../simulatorcontext.h"

#include "glimmerixwire/answers.h"
#include "protocol/catalogue.h"

#include <QDebug>

Q_LOGGING_CATEGORY(lcBackendWire, "glimmerix.backend.wire")

namespace glimmerix::backend {

namespace {

// A zlib header followed by a block of the reserved type: inflation fails at once.
const std::string kBrokenStream("\x78\x9c\xff\xff\xff\xff\xff\xff", 8);
// The uncompressed size claimed beside kBrokenStream in the Malformed answers; the stream never
// inflates to it.
constexpr std::uint32_t kBrokenStatedLength = 64;
constexpr std::size_t kMaxShortBody = 65535;

std::string utf8(const QString& text)
{
    return text.toStdString();
}

std::string decimal(quint64 value)
{
    return std::to_string(value);
}

// Bodies of 64 KiB or more travel as an empty szMsg followed by szLongMsg.
std::string envelopeOf(std::uint32_t maxType, std::uint32_t minType, const std::string& body)
{
    // The limit is inclusive: a body of 65535 bytes still goes into szMsg, one of 65536 into
    // szLongMsg.
    if (body.size() <= kMaxShortBody)
        return sox::answer::envelope(maxType, minType, body);
    sox::PServicePacket packet(maxType, minType, std::string());
    packet.szLongMsg = body;
    return packet.pack();
}

// A compressed answer's bytes, its zip fields written as given.
template <class ZipAnswer>
std::string packedZipAnswer(const ZipAnswer& answer)
{
    sox::BlockBuffer buffer;
    sox::Pack pack(buffer);
    sox::answer::marshal(pack, answer);
    return pack.str();
}

} // namespace

WireService::WireService(SimulatorContext& context)
    : m_context(context)
{
}

bool WireService::isServedAppId(quint32 appId)
{
    return appId == kCardAppId || appId == kEntAppId;
}

// Returns nullopt when nothing is to be sent: for an unreadable envelope, a malformed or unserved
// request, or a dropped answer. None of these closes the connection.
std::optional<WireAnswer> WireService::answer(WireSession& session, const std::string& frame)
{
    sox::PServicePacket packet;
    try {
        packet.unpack(frame);
    } catch (const sox::UnpackError& e) {
        qCWarning(lcBackendWire).noquote() << session.peer << "sent a frame that is no envelope:" << e.what();
        return std::nullopt;
    }

    const std::string& body = packet.body();
    try {
        if (session.appId == kCardAppId && packet.maxType == sox::kCardInfoMaxType
            && packet.minType == sox::kSingerInfoReqMinType)
            return singerAnswer(body);
        if (session.appId == kCardAppId && packet.maxType == sox::kCardInfoMaxType
            && packet.minType == sox::kNobleInfoReqMinType)
            return nobleAnswer(body);
        // Activity and subscription envelopes share a max type, so the application id and the min
        // type tell them apart.
        if (session.appId == kCardAppId && packet.maxType == sox::kAppActionMaxType
            && packet.minType == sox::kSingerActivityMinType)
            return activityAnswer(session, body);
        if (session.appId == kEntAppId && packet.maxType == sox::kAppActionMaxType
            && packet.minType == sox::kSubscribeReqMinType)
            return subscribeAnswer(session, body);
    } catch (const sox::PacketError& e) {
        qCWarning(lcBackendWire).noquote()
            << session.peer << "sent a malformed" << packet.maxType << "/" << packet.minType << "request:" << e.what();
        return std::nullopt;
    }
    qCWarning(lcBackendWire).noquote() << session.peer << "sent" << packet.maxType << "/" << packet.minType
                                       << "on application id" << session.appId << "- ignored";
    return std::nullopt;
}

std::optional<WireAnswer> WireService::singerAnswer(const std::string& body)
{
    sox::PQuerySingerInfoReq request;
    sox::answer::unpack(body, request);
    const FaultSetting fault = m_context.faults.setting(RequestKind::Singer);
    const UserRecord* user = m_context.data.userByWireId(request.uid);
    // Both are needed: a user without a singer record is answered with failure, just like an
    // unknown uid.
    const bool known = user && user->singer;
    qCDebug(lcBackendWire) << "singer info for" << request.uid << (known ? "" : "(no singer record)");

    sox::tagResCardLightInfo info;
    // Tested before the lookup result is used, so even an unknown uid gets a broken answer that
    // claims success.
    if (fault.action == FaultAction::Malformed) {
        sox::tagResCardLightInfoZip broken;
        broken.success = true;
        broken.uid = request.uid;
        broken.rawLen = kBrokenStatedLength;
        broken.zipData = kBrokenStream;
        return deliver(RequestKind::Singer,
                       envelopeOf(sox::kCardInfoMaxType, sox::kSingerInfoResMinType, packedZipAnswer(broken)));
    }
    // On failure info stays empty, and the answer carries only the uid asked for and the failed
    // flag.
    const bool success = known && fault.action != FaultAction::Error;
    if (success)
        fillSinger(*user, &info);
    return deliver(RequestKind::Singer, envelopeOf(sox::kCardInfoMaxType, sox::kSingerInfoResMinType,
                                                   sox::answer::singerInfoAnswerBody(success, request.uid, info)));
}

std::optional<WireAnswer> WireService::nobleAnswer(const std::string& body)
{
    sox::PQueryNobleInfoReq request;
    sox::answer::unpack(body, request);
    const FaultSetting fault = m_context.faults.setting(RequestKind::Noble);
    const UserRecord* user = m_context.data.userByWireId(request.uid);
    qCDebug(lcBackendWire) << "noble info for" << request.uid << (user ? "" : "(unknown user)");

    if (fault.action == FaultAction::Malformed) {
        sox::tagResNobleInfoZip broken;
        broken.rawLen = kBrokenStatedLength;
        broken.zipData = kBrokenStream;
        return deliver(RequestKind::Noble,
                       envelopeOf(sox::kCardInfoMaxType, sox::kNobleInfoResMinType, packedZipAnswer(broken)));
    }
    sox::tagResNobleInfo info;
    info.uid = request.uid;
    // A configured error wins over the lookup, so its code is sent for unknown users as well.
    if (fault.action == FaultAction::Error)
        info.result = fault.errorCode;
    else if (!user)
        info.result = 1;
    else
        fillNoble(*user, &info);
    return deliver(RequestKind::Noble, envelopeOf(sox::kCardInfoMaxType, sox::kNobleInfoResMinType,
                                                  sox::answer::nobleInfoAnswerBody(info)));
}

std::optional<WireAnswer> WireService::activityAnswer(WireSession& session, const std::string& body)
{
    // The request is wrapped twice: the body holds an action, and the action's data holds the
    // actual query. Both the action's ids must match before the data is unpacked.
    sox::PAppActionEx action;
    action.unpack(body);
    if (action.appId != sox::kActivityAppId || action.actionType != sox::kActivityReqAction) {
        qCWarning(lcBackendWire) << "activity envelope with action" << action.appId << "/" << action.actionType
                                 << "- ignored";
        return std::nullopt;
    }
    sox::PActivityBatchQuerySingerInfoReq request;
    sox::answer::unpack(action.data, request);
    const FaultSetting fault = m_context.faults.setting(RequestKind::Activity);
    qCDebug(lcBackendWire) << "activity" << request.act_id << "for" << request.uids.size() << "users";

    if (fault.action == FaultAction::Malformed) {
        sox::PAppActionEx broken;
        broken.appId = sox::kActivityAppId;
        broken.actionType = sox::kActivityResAction;
        // Marks the data as zipped, so a client tries to inflate the broken stream written below.
        broken.extProps[sox::kZippedKey] = "1";
        sox::BlockBuffer dataBuffer;
        sox::Pack data(dataBuffer);
        data.push_uint32(kBrokenStatedLength).push_varstr32(kBrokenStream);
        broken.data = data.str();
        return deliver(RequestKind::Activity,
                       envelopeOf(sox::kAppActionMaxType, sox::kSingerActivityMinType, sox::packToString(broken)));
    }
    sox::PActivityBatchQuerySingerInfoResp response;
    if (fault.action != FaultAction::Error) {
        // An error answer names no activity, which a client drops.
        response.act_id = request.act_id;
        for (std::uint32_t uid : request.uids) {
            // Unknown uids get no entry instead of a default status: asking for three users of
            // whom one is unknown returns two entries.
            if (const UserRecord* user = m_context.data.userByWireId(uid))
                response.uid_status[uid] = user->activityStatus;
        }
    }
    // The zip turn is taken here even if deliver() then drops the answer. The Malformed branch
    // above returns earlier and takes no turn.
    return deliver(RequestKind::Activity,
                   envelopeOf(sox::kAppActionMaxType, sox::kSingerActivityMinType,
                              sox::answer::singerActivityAnswerBody(response, nextAnswerZipped(session))));
}

std::optional<WireAnswer> WireService::subscribeAnswer(WireSession& session, const std::string& body)
{
    sox::PAppAction action;
    action.unpack(body);
    // One handler serves both directions: this flag is true for subscribing and false for
    // cancelling, and other action types are refused below.
    const bool subscribe = action.actionType == sox::kSubscribeReqAction;
    if (action.svcType != sox::kSubscribeSvcType || action.appId != sox::kSubscribeAppId
        || (!subscribe && action.actionType != sox::kCancelSubscribeReqAction)) {
        qCWarning(lcBackendWire) << "subscription envelope with action" << action.svcType << "/" << action.appId << "/"
                                 << action.actionType << "- ignored";
        return std::nullopt;
    }
    sox::SubscribeAnchorReq request;
    sox::answer::unpack(action.data, request);
    const FaultSetting fault = m_context.faults.setting(RequestKind::Subscribe);
    qCDebug(lcBackendWire) << (subscribe ? "subscribe" : "cancel") << request.curid << "->" << request.id;
    // Leaves before any state changes, so a dropped request has no effect on the subscriptions.
    // The empty envelope is never sent; deliver() logs the drop and returns nullopt.
    if (fault.action == FaultAction::Drop)
        return deliver(RequestKind::Subscribe, std::string());

    if (fault.action == FaultAction::Malformed) {
        // Processed, but the answer is damaged on its way.
        m_context.lastSubscriber = request.curid;
        // An id that is not in the data changes no subscription, though the subscriber is still
        // remembered.
        if (m_context.data.userByWireId(request.id))
            m_context.data.setSubscribed(request.curid, request.id, subscribe);
        sox::BlockBuffer buffer;
        sox::Pack pack(buffer);
        pack.push_uint32(sox::kAppActionMaxType).push_uint32(sox::kSubscribeResMinType).push_bool(true);
        pack.push_uint32(kBrokenStatedLength).push_varstr32(kBrokenStream);
        return deliver(RequestKind::Subscribe,
                       envelopeOf(sox::kAppActionMaxType, sox::kSubscribeResMinType, pack.str()));
    }

    sox::answer::SubscribeAnswer answer;
    answer.isCancel = !subscribe;
    answer.res.curid = request.curid;
    answer.res.channelId = request.channelId;
    answer.res.id = request.id;
    // A configured error or an unknown target leaves the subscriptions and the last subscriber as
    // they were.
    if (fault.action == FaultAction::Error) {
        answer.res.result = fault.errorCode;
    } else if (!m_context.data.userByWireId(request.id)) {
        answer.res.result = 1;
    } else {
        // From now on the subscribed flag in noble answers is worked out for this user. If 7
        // subscribes to 9, the next noble query about 9 looks up the pair 7 and 9, whichever
        // client asks.
        m_context.lastSubscriber = request.curid;
        m_context.data.setSubscribed(request.curid, request.id, subscribe);
    }
    return deliver(RequestKind::Subscribe,
                   envelopeOf(sox::kAppActionMaxType, sox::kSubscribeResMinType,
                              sox::answer::subscribeAnswerBody({answer}, nextAnswerZipped(session))));
}

// Requires user.singer to be set, since it is dereferenced unchecked; singerAnswer() calls this
// only after testing it.
void WireService::fillSinger(const UserRecord& user, sox::tagResCardLightInfo* info) const
{
    const SingerRecord& singer = *user.singer;
    // Leaves the key out when the text is empty, so a client sees a missing property and not a
    // blank one.
    auto put = [&](std::uint32_t number, const QString& text) {
        if (!text.isEmpty())
            info->props[number] = utf8(m_context.expand(text));
    };
    // Numbers are written unconditionally, so a zero goes out as "0".
    info->props[sox::MINLEVEL] = decimal(singer.minLevel);
    info->props[sox::MAXPICCOUNT] = decimal(singer.maxPicCount);
    put(sox::MUSIC_SONGLINK, singer.songLink);
    put(sox::MUSIC_SONGNAME, singer.songName);
    put(sox::LEVELNAME, singer.levelName);
    put(sox::MUSIC_KEY_ZONELINK, singer.zoneLink);
    put(sox::MUSIC_KEY_ALBUMLINK, singer.albumLink);
    put(sox::SETTINGLINK, singer.settingLink);
    put(sox::CONTRACTCHANNEL, singer.contractChannel);
    // Each photo is a pair of picture address and page address, in the data's order; unlike the
    // texts above, an empty one is still sent.
    for (const PhotoRecord& photo : singer.photos)
        info->photos.emplace_back(utf8(m_context.expand(photo.picture)), utf8(m_context.expand(photo.page)));
}

void WireService::fillNoble(const UserRecord& user, sox::tagResNobleInfo* info) const
{
    // Success is set for any known user, noble or not. A user without a noble record gets just the
    // two flags that follow.
    info->result = 0;
    info->props[sox::NOBLE_NOTICE_ENABLED] = user.liveNotice ? "1" : "0";
    // Seen from the last subscriber, or from the data's logged-in user until there is one; the
    // request does not say who is asking.
    info->props[sox::NOBLE_SUBSCRIBED] =
        m_context.data.isSubscribed(m_context.viewerWireId(), user.wireId()) ? "1" : "0";
    if (!user.noble)
        return;
    const NobleRecord& noble = *user.noble;
    info->props[sox::NOBLE_NAME] = utf8(noble.title);
    if (!noble.expireDate.isEmpty())
        info->props[sox::NOBLE_EXPIRE_DATE] = utf8(noble.expireDate);
    // Without a car none of the car and plate keys are present.
    if (noble.car) {
        const CarRecord& car = *noble.car;
        info->props[sox::NOBLE_CAR_ID] = decimal(car.id);
        info->props[sox::NOBLE_CAR_IMAGE_URL] = utf8(m_context.expand(car.picture));
        info->props[sox::NOBLE_PLATE_TYPE] = decimal(car.plateType);
        info->props[sox::NOBLE_PLATE_LEVEL] = decimal(car.plateLevel);
        info->props[sox::NOBLE_PLATE_NUMBER] = utf8(car.plateText);
        info->props[sox::NOBLE_CAR_STATE] = decimal(car.state);
    }
    // Each medal becomes its own small map, appended in the data's order.
    for (const MedalRecord& medal : noble.medals) {
        std::map<std::uint32_t, std::string> entry;
        entry[sox::MEDAL_ID] = decimal(medal.id);
        entry[sox::MEDAL_SMALL_IMAGE_URL] = utf8(m_context.expand(medal.picture));
        info->medals.push_back(std::move(entry));
    }
}

// Decides whether the session's next zippable answer is compressed, and counts it. The count is
// kept per session, so each client sees the same pattern from its first answer on.
bool WireService::nextAnswerZipped(WireSession& session) const
{
    // Counted under every policy. With Alternate, ordinal 0 goes out plain, 1 zipped, 2 plain and
    // so on.
    const quint32 ordinal = session.zippableAnswers++;
    switch (m_context.zipPolicy) {
    case ZipPolicy::Never:
        return false;
    case ZipPolicy::Always:
        return true;
    case ZipPolicy::Alternate:
        break;
    }
    return ordinal % 2 == 1;
}

// Last step for every handler's envelope: looks up the kind's fault again and turns it into
// sending instructions that WireConnection carries out.
std::optional<WireAnswer> WireService::deliver(RequestKind kind, std::string envelope) const
{
    const FaultSetting fault = m_context.faults.setting(kind);
    if (fault.action == FaultAction::Drop) {
        qCDebug(lcBackendWire).noquote() << "fault: dropping the" << FaultSwitches::kindName(kind) << "answer";
        return std::nullopt;
    }
    // Cut before framing, so the length prefix matches the shortened envelope: 200 bytes become a
    // well-formed frame of 100 whose content breaks off. A hang-up instead cuts the frame itself.
    if (fault.action == FaultAction::Truncated)
        envelope.resize(envelope.size() / 2);
    WireAnswer answer;
    answer.kind = kind;
    // The delay is copied whatever the action is, so it can go along with an error or a truncated
    // answer.
    answer.delayMs = fault.delayMs;
    answer.envelope = std::move(envelope);
    // A kind has one action at a time, so hanging up and trickling are never both set.
    answer.hangUp = fault.action == FaultAction::Hangup;
    answer.trickleMs = fault.action == FaultAction::Trickle ? fault.trickleMs : 0;
    return answer;
}

} // namespace glimmerix::backend
