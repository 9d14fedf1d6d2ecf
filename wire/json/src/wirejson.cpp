/*
 * Renders one wire frame as a line of JSON. decodeReceived and decodeSent differ only in how they
 * map the envelope's two type numbers to a Handler; decode does the rest, unpacking the envelope
 * and letting the handler unpack the body and write its members. The handlers write into a body
 * object that decode has opened and will close, so they start with a key. An UnpackError from the
 * envelope, the body or a nested record ends up in decode, which returns an error object instead.
 */
#include "glimmerixwire/wirejson.h"

#include "glimmerixwire/answers.h"
#include "jsonwriter.h"
#include "protocol/catalogue.h"

#include <cctype>

namespace glimmerix::wire {

namespace {

using namespace sox;

// JSON member names are strings, so the numeric key 7 becomes "7". Values go through bytes and may
// each turn into a hex object.
void writeProps(JsonWriter& w, const PropertyMap& props)
{
    w.beginObject();
    for (const auto& [k, v] : props)
        w.key(std::to_string(k)).bytes(v);
    w.endObject();
}

void writeStringMap(JsonWriter& w, const std::map<std::string, std::string>& m)
{
    // An object key has to be text: a key that is no UTF-8 is written as "hex:<digits>".
    w.beginObject();
    for (const auto& [k, v] : m)
        w.key(isValidUtf8(k) ? k : "hex:" + toHex(k)).bytes(v);
    w.endObject();
}

void writeStatusMap(JsonWriter& w, const std::map<std::uint32_t, std::uint32_t>& m)
{
    w.beginObject();
    for (const auto& [k, v] : m)
        w.key(std::to_string(k)).number(v);
    w.endObject();
}

// Adds members to an object the caller has opened and leaves it open, so that props or res can
// follow beside them.
void writeActionHead(JsonWriter& w, const PAppAction& a)
{
    w.key("svcType").number(a.svcType).key("appId").number(a.appId).key("actionType").number(a.actionType);
}

// The "action" member of a 300/123 body, in either direction.
void writeActionEx(JsonWriter& w, const PAppActionEx& a)
{
    w.key("action").beginObject();
    writeActionHead(w, a);
    w.key("props");
    writeProps(w, a.props);
    w.key("extProps");
    writeStringMap(w, a.extProps);
    w.endObject();
}

void singerInfo(JsonWriter& w, const std::string& body)
{
    tagResCardLightInfoZip a;
    // The record in a.info is read right after this call, so no separate inflating step is needed
    // here.
    a.unpack(body);
    w.key("success").boolean(a.success).key("uid").number(a.uid).key("rawLen").number(a.rawLen);
    w.key("info").beginObject().key("props");
    writeProps(w, a.info.props);
    w.key("photos").beginArray();
    for (const auto& [link, page] : a.info.photos)
        w.beginObject().key("photoLink").bytes(link).key("photoPageLink").bytes(page).endObject();
    w.endArray().endObject();
}

void nobleInfo(JsonWriter& w, const std::string& body)
{
    tagResNobleInfoZip a;
    a.unpack(body);
    w.key("rawLen").number(a.rawLen);
    w.key("info").beginObject().key("result").number(a.info.result).key("uid").number(a.info.uid).key("props");
    writeProps(w, a.info.props);
    w.key("medals").beginArray();
    for (const auto& medal : a.info.medals)
        writeProps(w, medal);
    w.endArray().key("extend");
    writeStringMap(w, a.info.extend);
    w.endObject();
}

void singerActivity(JsonWriter& w, const std::string& body)
{
    PAppActionEx a;
    a.unpack(body);
    writeActionEx(w, a);
    // The nested record is decoded only for this application and action. Any other action still
    // shows its head and properties, and the result counts as ok.
    if (a.appId == kActivityAppId && a.actionType == kActivityResAction) {
        PActivityBatchQuerySingerInfoResp r;
        r.unpack(a.data);
        w.key("resp").beginObject().key("act_id").number(r.act_id).key("uid_status");
        writeStatusMap(w, r.uid_status);
        w.key("extend");
        writeStringMap(w, r.extend);
        w.key("extra").bytes(r.extra).endObject();
    }
}

void subscribeInfo(JsonWriter& w, const std::string& body)
{
    PComboAppActionCZipMsg m;
    m.unpack(body);
    w.key("msgType").number(m.msgType).key("msgSubType").number(m.msgSubType).key("zipped").boolean(m.zipped);
    w.key("actions").beginArray();
    for (const PAppAction& a : m.actions) {
        w.beginObject();
        writeActionHead(w, a);
        // The action number alone does not decide: svcType and appId have to match too before data
        // is read as a SubscribeAnchorRes. An action that fails the test keeps its place in the
        // array with just its head.
        const bool answer = a.actionType == kSubscribeResAction || a.actionType == kCancelSubscribeResAction;
        if (a.svcType == kSubscribeSvcType && a.appId == kSubscribeAppId && answer) {
            SubscribeAnchorRes r;
            r.unpack(a.data);
            w.key("res").beginObject().key("result").number(r.result).key("curid").number(r.curid);
            w.key("channelId").number(r.channelId).key("id").number(r.id).endObject();
        }
        w.endObject();
    }
    w.endArray();
}

// How to render one kind of body. A null write marks a pair to be ignored, and decode tests it
// before it uses message, which is null as well in that case.
struct Handler
{
    const char* message;
    void (*write)(JsonWriter&, const std::string&);
};

// The switch has no default, so compilers that warn about unhandled enumerators can point here
// when IncomingMessage grows. Ignored leaves the switch and gets the null handler.
Handler receivedHandler(IncomingMessage kind)
{
    switch (kind) {
    case IncomingMessage::SingerInfo:
        return {"tagResCardLightInfoZip", singerInfo};
    case IncomingMessage::NobleInfo:
        return {"tagResNobleInfoZip", nobleInfo};
    case IncomingMessage::SingerActivity:
        return {"PAppActionEx", singerActivity};
    case IncomingMessage::SubscribeInfo:
        return {"PComboAppActionCZipMsg", subscribeInfo};
    case IncomingMessage::Ignored:
        break;
    }
    return {nullptr, nullptr};
}

void singerRequest(JsonWriter& w, const std::string& body)
{
    PQuerySingerInfoReq r;
    // Requests are read through the backend side's unmarshal overloads, whereas the answers above
    // bring an unpack method of their own.
    answer::unpack(body, r);
    w.key("uid").number(r.uid);
}

void nobleRequest(JsonWriter& w, const std::string& body)
{
    PQueryNobleInfoReq r;
    answer::unpack(body, r);
    w.key("uid").number(r.uid).key("extend");
    writeStringMap(w, r.extend);
}

void activityRequest(JsonWriter& w, const std::string& body)
{
    PAppActionEx a;
    a.unpack(body);
    writeActionEx(w, a);
    // This type pair is used in both directions, so the action type tells a request from a
    // response; only request data is parsed here.
    if (a.appId == kActivityAppId && a.actionType == kActivityReqAction) {
        PActivityBatchQuerySingerInfoReq r;
        answer::unpack(a.data, r);
        w.key("req").beginObject().key("act_id").number(r.act_id).key("uids").beginArray();
        for (const std::uint32_t uid : r.uids)
            w.number(uid);
        w.endArray().key("extend");
        writeStringMap(w, r.extend);
        w.key("extra").bytes(r.extra).endObject();
    }
}

void subscribeRequest(JsonWriter& w, const std::string& body)
{
    // A plain PAppAction, unlike the activity request, so there are no extProps to show.
    PAppAction a;
    a.unpack(body);
    w.key("action").beginObject();
    writeActionHead(w, a);
    w.key("props");
    writeProps(w, a.props);
    w.endObject();
    // Subscribing and cancelling send the same record, so one branch reads both; the actionType
    // written above tells them apart.
    const bool request = a.actionType == kSubscribeReqAction || a.actionType == kCancelSubscribeReqAction;
    if (a.svcType == kSubscribeSvcType && a.appId == kSubscribeAppId && request) {
        SubscribeAnchorReq r;
        answer::unpack(a.data, r);
        w.key("req").beginObject().key("curid").number(r.curid).key("channelId").number(r.channelId);
        w.key("id").number(r.id).endObject();
    }
}

// Both numbers have to match, since each of the two max types here covers two requests. The
// connection plays no part for sent frames.
Handler sentHandler(std::uint32_t maxType, std::uint32_t minType)
{
    if (maxType == kCardInfoMaxType && minType == kSingerInfoReqMinType)
        return {"PQuerySingerInfoReq", singerRequest};
    if (maxType == kCardInfoMaxType && minType == kNobleInfoReqMinType)
        return {"PQueryNobleInfoReq", nobleRequest};
    if (maxType == kAppActionMaxType && minType == kSingerActivityMinType)
        return {"PAppActionEx", activityRequest};
    if (maxType == kAppActionMaxType && minType == kSubscribeReqMinType)
        return {"PAppAction", subscribeRequest};
    return {nullptr, nullptr};
}

// Starts a new writer, so members written before the failure do not leak into the error object.
// The text is escaped like any other string.
DecodeResult errorResult(const char* text)
{
    JsonWriter w;
    w.beginObject().key("error").text(text).endObject();
    return {w.str(), false};
}

// pick is any callable that takes maxType and minType and returns a Handler, which lets both
// directions share this function.
template <class PickHandler>
DecodeResult decode(const std::string& frame, PickHandler pick)
{
    try {
        PServicePacket packet;
        packet.unpack(frame);
        JsonWriter w;
        w.beginObject().key("maxType").number(packet.maxType).key("minType").number(packet.minType);
        const Handler handler = pick(packet.maxType, packet.minType);
        // An ignored pair is still a well-formed frame, so ok is true. Its body is not unpacked,
        // and damage inside it would go unreported.
        if (!handler.write) {
            w.key("ignored").boolean(true).endObject();
            return {w.str(), true};
        }
        w.key("message").text(handler.message).key("body").beginObject();
        handler.write(w, packet.body());
        // Closes the body object, then the outer one.
        w.endObject().endObject();
        return {w.str(), true};
    } catch (const UnpackError& e) {
        // Only UnpackError becomes a result; other exceptions, such as a failed allocation, pass
        // on to the caller.
        return errorResult(e.what());
    }
}

} // namespace

DecodeResult decodeReceived(ServiceConnection conn, const std::string& frame)
{
    // decode hands over only the type numbers, so the lambda carries conn along. It matters
    // because a pair can be handled on one connection and ignored on the other.
    return decode(frame, [conn](std::uint32_t maxType, std::uint32_t minType) {
        return receivedHandler(classifyIncoming(conn, maxType, minType));
    });
}

std::optional<ServiceConnection> connectionNamed(std::string_view name)
{
    if (name == "appid")
        return ServiceConnection::AppId;
    if (name == "appid_ent")
        return ServiceConnection::AppIdEnt;
    return std::nullopt;
}

std::optional<ServiceConnection> connectionOfAppId(std::uint32_t appId)
{
    if (appId == sox::kAppId)
        return ServiceConnection::AppId;
    if (appId == sox::kAppIdEnt)
        return ServiceConnection::AppIdEnt;
    return std::nullopt;
}

std::uint32_t appIdOf(ServiceConnection conn)
{
    // Everything but AppId maps to kAppIdEnt, so a third connection would need a case of its own
    // here and in the two lookups above.
    return conn == ServiceConnection::AppId ? sox::kAppId : sox::kAppIdEnt;
}

DecodeResult decodeSent(const std::string& frame)
{
    return decode(frame, sentHandler);
}

bool parseHex(std::string_view text, std::string& bytes)
{
    bytes.clear();
    // The first digit of a pair waits here; -1 means none is pending. White space leaves it alone,
    // so "4 1" gives the same byte as "41".
    int high = -1;
    for (const char c : text) {
        // The cast matters because isspace is undefined for negative values, which a plain char
        // above 0x7f can have.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return false;
        if (high < 0) {
            high = v;
        } else {
            // For "41", high is 4 and v is 1, which gives 0x41.
            bytes.push_back(static_cast<char>(high << 4 | v));
            high = -1;
        }
    }
    // A digit left over means an odd count: "abc" stores 0xab and returns false, so bytes is of
    // use only after true. Empty text succeeds with no bytes.
    return high < 0;
}

std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Unsigned, so both halves index the table within 0 to 15: 0xaf gives "a", then "f".
        const auto u = static_cast<unsigned char>(c);
        out.push_back(digits[u >> 4]);
        out.push_back(digits[u & 0xF]);
    }
    return out;
}

} // namespace glimmerix::wire
