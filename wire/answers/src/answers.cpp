/*
 * Turns the backend's answer records into wire bytes and reads the component's requests back. Each
 * marshal overload pushes its fields onto a Pack in wire order, and packRecord runs the matching
 * overload on a fresh buffer, so the pack functions and the body builders share one path.
 * Compressed bodies carry the length of the raw record next to its zlib stream. The string a body
 * builder returns goes into envelope, which adds the two type numbers. The unmarshal overloads pop
 * fields in the order they stand on the wire, so moving one line there misreads everything after
 * it.
 */
#include "glimmerixwire/answers.h"

#include <zlib.h>

namespace sox::answer {

namespace {

// The record's type selects the marshal overload. The result is returned by value, so nothing
// refers to the local buffer afterwards.
template <class Record>
std::string packRecord(const Record& record)
{
    BlockBuffer buffer;
    Pack p(buffer);
    marshal(p, record);
    return p.str();
}

// u32 stated length, then the zlib stream as a varstr32.
void pushZipped(Pack& p, const std::string& raw)
{
    // The length is that of the raw bytes, not of the stream: if 1000 bytes shrink to 300, the u32
    // says 1000 and the varstr32 holds the 300.
    p.push_uint32(static_cast<std::uint32_t>(raw.size()));
    p.push_varstr32(zip(raw));
}

} // namespace

std::string zip(const std::string& bytes)
{
    // compressBound gives the worst-case size, so the output always fits. length goes into
    // compress as the capacity and comes back as the number of bytes written.
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(length, '\0');
    const int rc = compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uLong>(bytes.size()));
    if (rc != Z_OK)
        throw PackError("zip: compress failed");
    // Cuts off the unused tail, whose zero bytes would otherwise travel with the stream. Empty
    // input still gives a short, non-empty stream.
    out.resize(length);
    return out;
}

void marshal(Pack& p, const tagResCardLightInfo& info)
{
    marshal_container(p, info.props);
    marshal_container(p, info.photos);
}

void marshal(Pack& p, const tagResNobleInfo& info)
{
    p.push_uint32(info.result).push_uint32(info.uid);
    marshal_container(p, info.props);
    marshal_container(p, info.medals);
    marshal_container(p, info.extend);
}

void marshal(Pack& p, const PActivityBatchQuerySingerInfoResp& resp)
{
    p.push_uint32(resp.act_id);
    marshal_container(p, resp.uid_status);
    marshal_container(p, resp.extend);
    p.push_varstr(resp.extra);
}

void marshal(Pack& p, const SubscribeAnchorRes& res)
{
    p.push_uint32(res.result).push_uint32(res.curid).push_uint32(res.channelId).push_uint32(res.id);
}

std::string pack(const tagResCardLightInfo& info)
{
    return packRecord(info);
}
std::string pack(const tagResNobleInfo& info)
{
    return packRecord(info);
}
std::string pack(const PActivityBatchQuerySingerInfoResp& resp)
{
    return packRecord(resp);
}
std::string pack(const SubscribeAnchorRes& res)
{
    return packRecord(res);
}

void marshal(Pack& p, const tagResCardLightInfoZip& answer)
{
    p.push_bool(answer.success).push_uint32(answer.uid).push_uint32(answer.rawLen).push_varstr32(answer.zipData);
}

void marshal(Pack& p, const tagResNobleInfoZip& answer)
{
    p.push_uint32(answer.rawLen).push_varstr32(answer.zipData);
}

void marshal(Pack& p, const PComboAppActionCZipMsg& msg)
{
    // The flag stays outside the compressed part, because a reader needs it to know which form the
    // list behind it takes.
    p.push_uint32(msg.msgType).push_uint32(msg.msgSubType).push_bool(msg.zipped);
    if (!msg.zipped) {
        marshal_container(p, msg.actions);
        return;
    }
    // The list gets a buffer of its own, since its full size has to be known before the length in
    // front of it can be pushed.
    BlockBuffer listBuffer;
    Pack list(listBuffer);
    marshal_container(list, msg.actions);
    pushZipped(p, list.str());
}

std::string singerInfoAnswerBody(bool success, std::uint32_t uid, const tagResCardLightInfo& info)
{
    // Packed once, so that rawLen and zipData below describe the same bytes. This happens even
    // when success is false, which keeps the body's shape the same in both cases.
    const std::string raw = pack(info);
    tagResCardLightInfoZip answer;
    answer.success = success;
    answer.uid = uid;
    answer.rawLen = static_cast<std::uint32_t>(raw.size());
    answer.zipData = zip(raw);
    return packRecord(answer);
}

std::string nobleInfoAnswerBody(const tagResNobleInfo& info)
{
    const std::string raw = pack(info);
    tagResNobleInfoZip answer;
    answer.rawLen = static_cast<std::uint32_t>(raw.size());
    answer.zipData = zip(raw);
    return packRecord(answer);
}

std::string singerActivityAnswerBody(const PActivityBatchQuerySingerInfoResp& resp, bool zipped)
{
    PAppActionEx action;
    action.svcType = kActivitySvcType;
    action.appId = kActivityAppId;
    action.actionType = kActivityResAction;
    const std::string raw = pack(resp);
    if (zipped) {
        BlockBuffer buffer;
        Pack p(buffer);
        pushZipped(p, raw);
        action.data = p.str();
        // Goes together with the compressed data: the plain branch stores the raw record and
        // leaves this key out.
        action.extProps[kZippedKey] = std::string();
    } else {
        action.data = raw;
    }
    return action.pack();
}

std::string subscribeAnswerBody(const std::vector<SubscribeAnswer>& answers, bool zipped)
{
    PComboAppActionCZipMsg msg;
    msg.zipped = zipped;
    // Answers keep their order, one action each. Subscribing and cancelling differ only in
    // actionType, as both carry a SubscribeAnchorRes.
    for (const SubscribeAnswer& a : answers) {
        PAppAction action;
        action.svcType = kSubscribeSvcType;
        action.appId = kSubscribeAppId;
        action.actionType = a.isCancel ? kCancelSubscribeResAction : kSubscribeResAction;
        action.data = pack(a.res);
        msg.actions.push_back(std::move(action));
    }
    // Compression happens in marshal, over the whole list and not per action. An empty answers
    // vector still gives a complete body.
    return packRecord(msg);
}

std::string envelope(std::uint32_t maxType, std::uint32_t minType, const std::string& body)
{
    return PServicePacket(maxType, minType, body).pack();
}

void unmarshal(Unpack& up, PQuerySingerInfoReq& req)
{
    req.uid = up.pop_uint32();
}

void unmarshal(Unpack& up, PQueryNobleInfoReq& req)
{
    req.uid = up.pop_uint32();
    unmarshal_container(up, req.extend);
}

void unmarshal(Unpack& up, PActivityBatchQuerySingerInfoReq& req)
{
    req.act_id = up.pop_uint32();
    unmarshal_container(up, req.uids);
    unmarshal_container(up, req.extend);
    req.extra = up.pop_varstr();
}

void unmarshal(Unpack& up, SubscribeAnchorReq& req)
{
    req.curid = up.pop_uint32();
    req.channelId = up.pop_uint32();
    req.id = up.pop_uint32();
}

} // namespace sox::answer
