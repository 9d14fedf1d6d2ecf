#pragma once

// Decoding wire frames to one line of JSON, for people who integrate with the backend
// and for scenario logs. Field names are the catalogue's; integers are numbers, bools
// booleans, byte strings strings when valid UTF-8 and {"hex":"..."} otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/messagenumbers.h"

namespace glimmerix::wire {

struct DecodeResult
{
    std::string json; // one JSON object, no line break
    bool ok = false;  // false: the frame is malformed and json is {"error":"<text>"}
};

// A frame received on conn: the handled answers, {"maxType","minType","ignored":true}
// for a pair the component ignores on that connection.
DecodeResult decodeReceived(sox::ServiceConnection conn, const std::string& frame);

// The connection named "appid" or "appid_ent"; none for any other name.
std::optional<sox::ServiceConnection> connectionNamed(std::string_view name);
// The connection of an application id (15004, 15012); none for any other id.
std::optional<sox::ServiceConnection> connectionOfAppId(std::uint32_t appId);
std::uint32_t appIdOf(sox::ServiceConnection conn);

// A frame the component sends: the four requests, other pairs as ignored.
DecodeResult decodeSent(const std::string& frame);

// Hex digits with any white space between them; false for anything else or an odd count.
bool parseHex(std::string_view text, std::string& bytes);
std::string toHex(std::string_view bytes);

} // namespace glimmerix::wire
