#include "sandboxbackend.h"

#include "hostkit/backendaddress.h"

using glimmerix::backend::BackendSimulator;
using glimmerix::backend::Endpoint;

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
