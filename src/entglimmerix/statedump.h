#pragma once

#include <QJsonValue>

#include <string>

#include "hostapi/iunk.h"

namespace glimmerix {

// A user id in JSON: a number up to 2^53, decimal text above (a JSON number would lose it).
QJsonValue uidValue(UID_T uid);

// The component's card data as one JSON object (see IGlimmerixDiagnostics::stateJson).
std::string componentStateJson();

} // namespace glimmerix
