#include "sandboxbackend.h"

#include "hostkit/backendaddress.h"

using glimmerix::backend::BackendSimulator;
using glimmerix::backend::Endpoint;
using glimmerix::backend::FaultSetting;
using glimmerix::backend::RequestKind;

std::unique_ptr<SandboxBackend> SandboxBackend::embedded(const glimmerix::backend::BackendData& data, QString* error)
{
    std::unique_ptr<SandboxBackend> backend(new SandboxBackend);
    backend->m_simulator = std::make_unique<BackendSimulator>();
    backend->m_simulator->setData(data);
    // The component's HTTP manager trusts the simulator's self-signed certificate.
    if (!backend->m_simulator->start(Endpoint{}, Endpoint{}, error)
        || !backend->m_simulator->startTls(Endpoint{}, error)
        || !backendaddress::trustCertificates(BackendSimulator::tlsCertificateFile(), error))
        return nullptr;
    // Kept, so that a restart listens where the component already connects.
    backend->m_wireEndpoint = backend->m_simulator->wireEndpoint();
    backend->m_httpEndpoint = backend->m_simulator->httpEndpoint();
    backend->m_httpsEndpoint = backend->m_simulator->httpsEndpoint();
    backend->m_wireHost = backend->m_wireEndpoint.address.toString();
    backend->m_wirePort = backend->m_wireEndpoint.port;
    backend->m_httpBase = backend->m_simulator->httpBaseUrl();
    backend->m_httpsBase = QStringLiteral("https://") + backend->m_httpsEndpoint.toString();
    return backend;
}

std::unique_ptr<SandboxBackend> SandboxBackend::external(const QString& wireHost, quint16 wirePort,
                                                         const QString& httpBase, const QString& httpsBase)
{
    std::unique_ptr<SandboxBackend> backend(new SandboxBackend);
    backend->m_wireHost = wireHost;
    backend->m_wirePort = wirePort;
    backend->m_httpBase = httpBase;
    backend->m_httpsBase = httpsBase;
    return backend;
}

SandboxBackend::~SandboxBackend()
{
    shutdown();
}

QString SandboxBackend::description() const
{
    const QString wire = m_wireHost.contains(QLatin1Char(':'))
                           ? QStringLiteral("[%1]:%2").arg(m_wireHost, QString::number(m_wirePort))
                           : QStringLiteral("%1:%2").arg(m_wireHost, QString::number(m_wirePort));
    QString text = QStringLiteral("%1, wire %2, http %3")
                       .arg(isEmbedded() ? QStringLiteral("embedded") : QStringLiteral("external"), wire,
                            m_httpBase.isEmpty() ? QStringLiteral("(none)") : m_httpBase);
    if (!m_httpsBase.isEmpty())
        text += QStringLiteral(", %1").arg(m_httpsBase);
    return text;
}

bool SandboxBackend::isRunning() const
{
    return m_simulator && m_simulator->isListening();
}

bool SandboxBackend::setRunning(bool running, QString* error)
{
    if (!m_simulator) {
        if (error)
            *error = QStringLiteral("an external backend is not run by the sandbox");
        return false;
    }
    if (running == isRunning())
        return true;
    if (running) {
        if (!m_simulator->start(m_wireEndpoint, m_httpEndpoint, error)
            || !m_simulator->startTls(m_httpsEndpoint, error))
            return false;
    } else {
        m_simulator->stop();
    }
    Q_EMIT runningChanged(running);
    return true;
}

void SandboxBackend::shutdown()
{
    if (m_simulator)
        m_simulator->stop();
}

bool SandboxBackend::setFault(RequestKind kind, const FaultSetting& setting)
{
    if (!m_simulator)
        return false;
    m_simulator->faults().set(kind, setting);
    noteFaults();
    return true;
}

bool SandboxBackend::applyFault(const QString& spec, QString* error)
{
    if (!m_simulator) {
        if (error)
            *error = QStringLiteral("faults need the embedded backend");
        return false;
    }
    if (!m_simulator->faults().apply(spec, error))
        return false;
    noteFaults();
    return true;
}

void SandboxBackend::noteFaults()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < glimmerix::backend::kRequestKindCount; ++i) {
        const bool on = m_simulator->faults().setting(static_cast<RequestKind>(i)).isActive();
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
    if (!m_simulator)
        return active;
    for (int i = 0; i < glimmerix::backend::kRequestKindCount; ++i) {
        const auto kind = static_cast<RequestKind>(i);
        const FaultSetting setting = m_simulator->faults().setting(kind);
        if (setting.isActive())
            active.append({kind, setting, m_faultSince[i]});
    }
    return active;
}
