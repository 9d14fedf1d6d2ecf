#pragma once

// What the protocol client makes of each backend answer: the records the card manager
// stores, read from the answer's bytes alone. These are pure functions (no log line, no
// manager), so that the fuzz targets run exactly what the component runs. A body that
// does not hold its answer throws sox::UnpackError.

#include "onaircardrecords.h"

#include "protocol/messagenumbers.h"

#include <QList>
#include <QMap>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace glimmerix {

// A line the reading asks to be logged, in the order of reading.
struct ReadNote
{
    std::uint16_t level;
    const char* text;
};

// 32/1 on appid.
struct SingerAnswer
{
    bool success = false;          // false: nothing else is read
    SingerInfo record;             // with its photos
    std::vector<ReadNote> missing; // one per absent property that has a line
};

// 32/3 on appid.
struct NobleAnswer
{
    std::uint32_t result = 0; // non-zero: an error answer, nothing else is read
    NobleInfo record;         // with its medal ids
    CarInfo car;
    QList<MedalInfo> medals;
};

// 300/123 on appid.
struct ActivityAnswer
{
    bool isActivityResponse = false; // false: another application's action, nothing else is read
    std::uint32_t actId = 0;
    QMap<UID_T, quint32> states; // user -> state, as listed
};

// 300/120 on appid_ent.
struct SubscribeAnswer
{
    std::vector<SubInfo> results; // the subscription results, in the answer's order
    std::string error;            // why an action stopped the reading; the results before it stand
};

SingerAnswer readSingerAnswer(const std::string& body);
NobleAnswer readNobleAnswer(const std::string& body);
ActivityAnswer readActivityAnswer(const std::string& body);
SubscribeAnswer readSubscribeAnswer(const std::string& body);

// What a body of these message numbers holds on that connection: monostate for what the
// component ignores there.
using IncomingAnswer = std::variant<std::monostate, SingerAnswer, NobleAnswer, ActivityAnswer, SubscribeAnswer>;
IncomingAnswer readIncoming(sox::ServiceConnection conn, std::uint32_t maxType, std::uint32_t minType,
                            const std::string& body);

} // namespace glimmerix
