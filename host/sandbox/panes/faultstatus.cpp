/*
 * Rewrites one warning line from the backend's active faults each time they change. Every change
 * rebuilds the whole text, so no state is kept here that could drift from the backend's.
 */
#include "faultstatus.h"

#include "common/faulttext.h"
#include "session/sandboxbackend.h"

#include <QStringList>

using glimmerix::backend::FaultAction;
using glimmerix::backend::FaultSetting;

namespace {

// "truncated", "error answer 7, 250 ms late", ...
QString describe(const FaultSetting& setting)
{
    // Action and delay are independent: a delay without an action gives just "250 ms late", and no
    // action with a delay of 0 gives an empty text.
    QStringList parts;
    if (setting.action == FaultAction::Error)
        parts << QStringLiteral("%1 %2").arg(faultActionText(setting.action)).arg(setting.errorCode);
    else if (setting.action != FaultAction::None)
        parts << faultActionText(setting.action);
    if (setting.delayMs > 0)
        parts << QStringLiteral("%1 ms late").arg(setting.delayMs);
    return parts.join(QStringLiteral(", "));
}

} // namespace

FaultStatus::FaultStatus(SandboxBackend& backend, QWidget* parent)
    : ElidedLabel(parent)
    , m_backend(backend)
{
    setObjectName(QStringLiteral("faultStatus"));
    setStyleSheet(QStringLiteral("color: #b3261e; font-weight: bold;"));
    connect(&backend, &SandboxBackend::faultsChanged, this, &FaultStatus::showFaults);
    // Faults may already be on before this label exists, so the first text does not wait for a
    // signal.
    showFaults();
}

void FaultStatus::showFaults()
{
    QStringList faults;
    for (const SandboxBackend::ActiveFault& fault : m_backend.activeFaults())
        faults << QStringLiteral("%1 %2 since %3")
                      .arg(glimmerix::backend::FaultSwitches::kindName(fault.kind), describe(fault.setting),
                           fault.since.toString(QStringLiteral("HH:mm:ss")));
    setFullText(faults.isEmpty() ? QString() : QStringLiteral("faults on: ") + faults.join(QStringLiteral("; ")));
    // Hidden when empty, so the label takes no room in the status bar's layout.
    setVisible(!faults.isEmpty());
}
