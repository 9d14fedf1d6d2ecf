#pragma once

#include "glimmerixbackend/faultswitches.h"

#include <QByteArray>
#include <QString>

namespace glimmerix::backend {

class BackendData;

// The level service's JSON answer. Written by hand, not through QJsonObject:
// readers walk the members by position, and a JSON object writer would sort
// the keys.
class LevelService
{
public:
    // uidsParameter: the "uids" query value, one decimal user id.
    static QByteArray answer(const BackendData& data, const QString& uidsParameter, const FaultSetting& fault);
};

} // namespace glimmerix::backend
