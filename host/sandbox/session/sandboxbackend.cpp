/*
 * Passes the host panel's start, stop and fault commands to the embedded simulator and signals
 * each change once it has taken hold, so that watchers can read the new state back. For an
 * external backend there is no simulator, and these commands are refused before anything changes.
 * Both ways of setting a fault end in the same bookkeeping of when each kind went on, which the
 * fault list joins with the simulator's current settings.
 */
#include "sandboxbackend.h"

using glimmerix::backend::FaultSetting;
using glimmerix::backend::RequestKind;

SandboxBackend::SandboxBackend(std::unique_ptr<LaunchedBackend> launched)
    : m_launched(std::move(launched))
{
}

SandboxBackend::~SandboxBackend()
{
    shutdown();
}

bool SandboxBackend::isRunning() const
{
    return simulator() && simulator()->isListening();
}

bool SandboxBackend::setRunning(bool running, QString* error)
{
    if (!isEmbedded()) {
        if (error)
            *error = QStringLiteral("an external backend is not run by the sandbox");
        return false;
    }
    // Asking for the state it is already in succeeds without a signal, so runningChanged marks a
    // real transition.
    if (running == isRunning())
        return true;
    if (!running)
        m_launched->stop();
    else if (!m_launched->serveAgain(error))
        return false;
    Q_EMIT runningChanged(running);
    return true;
}

void SandboxBackend::shutdown()
{
    // Goes past setRunning, so no runningChanged is emitted, not even when the destructor gets
    // here a second time.
    m_launched->stop();
}

bool SandboxBackend::setFault(RequestKind kind, const FaultSetting& setting)
{
    if (!simulator())
        return false;
    simulator()->faults().set(kind, setting);
    noteFaults();
    return true;
}

bool SandboxBackend::applyFault(const QString& spec, QString* error)
{
    if (!simulator()) {
        if (error)
            *error = QStringLiteral("faults need the embedded backend");
        return false;
    }
    if (!simulator()->faults().apply(spec, error))
        return false;
    noteFaults();
    return true;
}

void SandboxBackend::noteFaults()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Every kind is looked at, since applying a spec does not report which one it changed. A kind
    // already on keeps its valid time; going off clears it, so the next switch-on starts afresh.
    for (int i = 0; i < glimmerix::backend::kRequestKindCount; ++i) {
        const bool on = simulator()->faults().setting(static_cast<RequestKind>(i)).isActive();
        if (!on)
            m_faultSince[i] = QDateTime();
        else if (!m_faultSince[i].isValid())
            m_faultSince[i] = now;
    }
    Q_EMIT faultsChanged();
}

QList<SandboxBackend::ActiveFault> SandboxBackend::activeFaults() const
{
    QList<ActiveFault> active;
    if (!simulator())
        return active;
    for (int i = 0; i < glimmerix::backend::kRequestKindCount; ++i) {
        const auto kind = static_cast<RequestKind>(i);
        const FaultSetting setting = simulator()->faults().setting(kind);
        if (setting.isActive())
            active.append({kind, setting, m_faultSince[i]});
    }
    return active;
}
