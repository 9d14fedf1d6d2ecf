#pragma once

#include <cstdint>

namespace sox {

// Envelope numbers (maxType / minType).
constexpr std::uint32_t kCardInfoMaxType = 32;
constexpr std::uint32_t kSingerInfoReqMinType = 0;
constexpr std::uint32_t kSingerInfoResMinType = 1;
constexpr std::uint32_t kNobleInfoReqMinType = 2;
constexpr std::uint32_t kNobleInfoResMinType = 3;
constexpr std::uint32_t kAppActionMaxType = 300;
constexpr std::uint32_t kSingerActivityMinType = 123;
constexpr std::uint32_t kSubscribeReqMinType = 101;
constexpr std::uint32_t kSubscribeResMinType = 120;

// Application action numbers.
constexpr std::uint32_t kActivitySvcType = 0; // no receiver looks at it
constexpr std::uint32_t kActivityAppId = 2013;
constexpr std::uint32_t kActivityReqAction = 14;
constexpr std::uint32_t kActivityResAction = 15;
constexpr std::uint32_t kActivityId = 20140520;
constexpr std::uint32_t kSubscribeSvcType = 2018;
constexpr std::uint32_t kSubscribeAppId = 1016;
constexpr std::uint32_t kSubscribeReqAction = 1;
constexpr std::uint32_t kSubscribeResAction = 2;
constexpr std::uint32_t kCancelSubscribeReqAction = 3;
constexpr std::uint32_t kCancelSubscribeResAction = 4;

// The two service connections and their application ids.
enum class ServiceConnection { AppId, AppIdEnt };
constexpr std::uint32_t kAppId = 15004;
constexpr std::uint32_t kAppIdEnt = 15012;

// What a received envelope holds, by connection and message numbers.
enum class IncomingMessage {
    Ignored,
    SingerInfo,     // 32/1 on appid: tagResCardLightInfoZip
    NobleInfo,      // 32/3 on appid: tagResNobleInfoZip
    SingerActivity, // 300/123 on appid: PAppActionEx
    SubscribeInfo,  // 300/120 on appid_ent: PComboAppActionCZipMsg
};

IncomingMessage classifyIncoming(ServiceConnection conn, std::uint32_t maxType, std::uint32_t minType);

} // namespace sox
