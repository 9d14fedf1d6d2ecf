/*
 * Builds the complete bytes of each request by packing from the inside out. The card queries go
 * straight into a PServicePacket, while the activity and subscribe requests first become the data
 * of an action, whose packed form is then the packet's payload. The type numbers set at each layer
 * name the body inside, so body and numbers must be changed together.
 */
#include "protocol/requests.h"

#include "protocol/activity.h"
#include "protocol/appaction.h"
#include "protocol/cardinfo.h"
#include "protocol/envelope.h"
#include "protocol/messagenumbers.h"
#include "protocol/subscribe.h"

namespace sox {

std::string makeSingerInfoRequest(std::uint32_t uid)
{
    PQuerySingerInfoReq req;
    req.uid = uid;
    return PServicePacket(kCardInfoMaxType, kSingerInfoReqMinType, req.pack()).pack();
}

std::string makeNobleInfoRequest(std::uint32_t uid)
{
    PQueryNobleInfoReq req;
    req.uid = uid;
    return PServicePacket(kCardInfoMaxType, kNobleInfoReqMinType, req.pack()).pack();
}

std::string makeSingerActivityRequest(const std::vector<std::uint32_t>& uids)
{
    PActivityBatchQuerySingerInfoReq req;
    req.uids.insert(uids.begin(), uids.end());
    PAppActionEx action;
    action.svcType = kActivitySvcType;
    action.appId = kActivityAppId;
    action.actionType = kActivityReqAction;
    action.data = req.pack();
    return PServicePacket(kAppActionMaxType, kSingerActivityMinType, action.pack()).pack();
}

std::string makeSubscribeRequest(bool subscribe, std::uint32_t curid, std::uint32_t channelId, std::uint32_t id)
{
    SubscribeAnchorReq req;
    req.curid = curid;
    req.channelId = channelId;
    req.id = id;
    PAppAction action;
    action.svcType = kSubscribeSvcType;
    action.appId = kSubscribeAppId;
    // Subscribing and cancelling share the same body and packet type; this action type alone tells
    // them apart.
    action.actionType = subscribe ? kSubscribeReqAction : kCancelSubscribeReqAction;
    action.data = req.pack();
    return PServicePacket(kAppActionMaxType, kSubscribeReqMinType, action.pack()).pack();
}

} // namespace sox
