/*
 * Maps a connection and a pair of type numbers to the message they announce. The connection is
 * tested first because kAppActionMaxType is used on both.
 */
#include "protocol/messagenumbers.h"

namespace sox {

IncomingMessage classifyIncoming(ServiceConnection conn, std::uint32_t maxType, std::uint32_t minType)
{
    if (conn == ServiceConnection::AppId) {
        if (maxType == kCardInfoMaxType && minType == kSingerInfoResMinType)
            return IncomingMessage::SingerInfo;
        if (maxType == kCardInfoMaxType && minType == kNobleInfoResMinType)
            return IncomingMessage::NobleInfo;
        if (maxType == kAppActionMaxType && minType == kSingerActivityMinType)
            return IncomingMessage::SingerActivity;
        // An unknown pair on this connection stops here and is never tried against the subscribe
        // numbers below.
        return IncomingMessage::Ignored;
    }
    if (maxType == kAppActionMaxType && minType == kSubscribeResMinType)
        return IncomingMessage::SubscribeInfo;
    return IncomingMessage::Ignored;
}

} // namespace sox
