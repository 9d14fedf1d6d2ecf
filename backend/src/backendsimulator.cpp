#include "glimmerixbackend/backendsimulator.h"

#include "http/httpfrontend.h"
#include "http/tlsidentity.h"
#include "simulatorcontext.h"
#include "wire/wireserver.h"

namespace glimmerix::backend {

BackendSimulator::BackendSimulator(QObject* parent)
    : QObject(parent)
    , m_context(std::make_unique<SimulatorContext>())
{
}

BackendSimulator::~BackendSimulator()
{
    stop();
}

void BackendSimulator::setData(const BackendData& data)
{
    m_context->data = data;
    m_context->lastSubscriber.reset();
}

BackendData& BackendSimulator::data()
{
    return m_context->data;
}

FaultSwitches& BackendSimulator::faults()
{
    return m_context->faults;
}

void BackendSimulator::setZipPolicy(ZipPolicy policy)
{
    m_context->zipPolicy = policy;
}

ZipPolicy BackendSimulator::zipPolicy() const
{
    return m_context->zipPolicy;
}

std::optional<ZipPolicy> BackendSimulator::zipPolicyFromName(const QString& name)
{
    if (name == QLatin1String("never"))
        return ZipPolicy::Never;
    if (name == QLatin1String("always"))
        return ZipPolicy::Always;
    if (name == QLatin1String("alternate"))
        return ZipPolicy::Alternate;
    return std::nullopt;
}

bool BackendSimulator::start(const Endpoint& wire, const Endpoint& http, QString* error)
{
    stop();
    auto httpFrontend = std::make_unique<HttpFrontend>(*m_context);
    if (!httpFrontend->listenOn(http.address, http.port, error))
        return false;
    auto wireServer = std::make_unique<WireServer>(*m_context);
    if (!wireServer->listen(wire.address, wire.port, error))
        return false;

    m_http = std::move(httpFrontend);
    m_wire = std::move(wireServer);
    m_context->httpBaseUrl = QStringLiteral("http://") + httpEndpoint().toString();
    return true;
}

bool BackendSimulator::startTls(const Endpoint& https, QString* error)
{
    if (!isListening()) {
        if (error)
            *error = QStringLiteral("https: start the simulator first");
        return false;
    }
    m_https.reset();
    if (!m_tls) {
        std::optional<TlsIdentity> identity = TlsIdentity::makeSelfSigned(error);
        if (!identity)
            return false;
        m_tls = std::make_unique<TlsIdentity>(*identity);
    }
    auto frontend = std::make_unique<HttpFrontend>(*m_context);
    frontend->sslSetup(m_tls->certificate, m_tls->key);
    if (!frontend->listenOn(https.address, https.port, error))
        return false;
    m_https = std::move(frontend);
    return true;
}

void BackendSimulator::stop()
{
    if (m_wire)
        m_wire->close();
    m_wire.reset();
    m_http.reset();
    m_https.reset();
}

bool BackendSimulator::isListening() const
{
    return m_wire && m_http;
}

Endpoint BackendSimulator::wireEndpoint() const
{
    Endpoint endpoint;
    if (m_wire) {
        endpoint.address = m_wire->address();
        endpoint.port = m_wire->port();
    }
    return endpoint;
}

Endpoint BackendSimulator::httpEndpoint() const
{
    Endpoint endpoint;
    if (m_http) {
        endpoint.address = m_http->address();
        endpoint.port = m_http->port();
    }
    return endpoint;
}

QString BackendSimulator::httpBaseUrl() const
{
    return m_context->httpBaseUrl;
}

Endpoint BackendSimulator::httpsEndpoint() const
{
    Endpoint endpoint;
    endpoint.port = 0;
    if (m_https) {
        endpoint.address = m_https->address();
        endpoint.port = m_https->port();
    }
    return endpoint;
}

QString BackendSimulator::httpsBaseUrl() const
{
    return m_https ? QStringLiteral("https://") + httpsEndpoint().toString() : QString();
}

QSslCertificate BackendSimulator::tlsCertificate() const
{
    return m_tls ? m_tls->certificate : QSslCertificate();
}

QString BackendSimulator::readyLine() const
{
    QString line = QStringLiteral("ready wire=%1 http=%2").arg(wireEndpoint().toString(), httpEndpoint().toString());
    if (m_https)
        line += QStringLiteral(" https=") + httpsEndpoint().toString();
    return line;
}

} // namespace glimmerix::backend
