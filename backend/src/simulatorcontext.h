#pragma once

#include "glimmerixbackend/backenddata.h"
#include "glimmerixbackend/backendsimulator.h"
#include "glimmerixbackend/faultswitches.h"

#include <QString>

#include <optional>

namespace glimmerix::backend {

// What the wire and HTTP sides share: the data, the fault switches and the
// simulator's own HTTP address.
struct SimulatorContext
{
    BackendData data = BackendData::sample();
    FaultSwitches faults;
    ZipPolicy zipPolicy = ZipPolicy::Alternate;
    QString httpBaseUrl;
    // The most recent subscriber seen on the wire: whose view the noble
    // answers' "subscribed" flag reflects. Until one arrives, the data's
    // logged-in user.
    std::optional<quint32> lastSubscriber;

    quint32 viewerWireId() const { return lastSubscriber ? *lastSubscriber : static_cast<quint32>(data.loggedInUid()); }

    // Data text with "{http}" replaced by the simulator's HTTP address.
    QString expand(const QString& text) const
    {
        QString result = text;
        return result.replace(QLatin1String("{http}"), httpBaseUrl);
    }
};

} // namespace glimmerix::backend
