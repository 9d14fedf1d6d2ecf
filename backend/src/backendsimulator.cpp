/*
 * Runs the simulator's servers around one shared SimulatorContext, which holds the data, the
 * faults, the compression policy and the HTTP base address. The setters change that context and
 * not the servers, so settings survive stop() and a new start(). start() brings up the HTTP and
 * wire servers together, and startTls() may then add a second HttpFrontend on the same context.
 * Failures come back as false with a message.
 */
#include "glimmerixbackend/backendsimulator.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

#include "http/httpfrontend.h"
#include "simulatorcontext.h"
#include "wire/wireserver.h"

namespace glimmerix::backend {

BackendSimulator::BackendSimulator(QObject* parent)
    : QObject(parent)
    , m_context(std::make_unique<SimulatorContext>())
{
}

// Closes the servers while the context they were built on still exists. It is defined here because
// the header only declares the types its unique_ptr members point to.
BackendSimulator::~BackendSimulator()
{
    stop();
}

void BackendSimulator::setData(const BackendData& data)
{
    m_context->data = data;
    // Reset together with the data, so that no subscriber is carried over from the previous data.
    m_context->lastSubscriber.reset();
}

// Gives the live data: changes through the reference need no setData(), and they leave
// lastSubscriber as it is.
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

// The match is exact, so "Always" gives nothing.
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
    // Frees the old servers first, so that the same ports can be taken again. This ends TLS too;
    // startTls() has to be called anew.
    stop();
    auto httpFrontend = std::make_unique<HttpFrontend>(*m_context);
    if (!httpFrontend->listenOn(http.address, http.port, error))
        return false;
    auto wireServer = std::make_unique<WireServer>(*m_context);
    if (!wireServer->listen(wire.address, wire.port, error))
        return false;

    // The members are set only once both servers listen. On a failure above, the local servers are
    // destroyed and nothing is left running.
    m_http = std::move(httpFrontend);
    m_wire = std::move(wireServer);
    // Needs m_http in place, because httpEndpoint() reads the port from it and would report 0
    // without it.
    m_context->httpBaseUrl = QStringLiteral("http://") + httpEndpoint().toString();
    return true;
}

bool BackendSimulator::startTls(const Endpoint& https, QString* error)
{
    // Dropped first, so after a failed call TLS is off even if it ran before, while wire and HTTP
    // carry on.
    m_https.reset();
    if (!m_http) {
        if (error)
            *error = QStringLiteral("https: start the simulator first");
        return false;
    }
    if (!QSslSocket::supportsSsl()) {
        if (error)
            *error = QStringLiteral("https: this Qt has no TLS backend");
        return false;
    }
    QFile certificateFile(tlsCertificateFile());
    QFile keyFile(tlsKeyFile());
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("https: cannot read the certificate %1 or its key %2")
                         .arg(certificateFile.fileName(), keyFile.fileName());
        return false;
    }
    const QSslCertificate certificate(&certificateFile, QSsl::Pem);
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) {
        if (error)
            *error = QStringLiteral("https: the certificate or its key does not read");
        return false;
    }
    auto frontend = std::make_unique<HttpFrontend>(*m_context);
    // The certificate is set before listening, so it is in place for the first connection.
    frontend->sslSetup(certificate, key);
    if (!frontend->listenOn(https.address, https.port, error))
        return false;
    m_https = std::move(frontend);
    return true;
}

namespace {

// A pair of the setting's files, else the pair the build made and compiled in.
QString tlsFile(const char* setting, const QString& builtIn)
{
    // A variable that is set but empty counts as unset. Each of the two is looked up by itself, so
    // set both or neither to keep certificate and key a matching pair.
    const QString file = qEnvironmentVariable(setting);
    return file.isEmpty() ? builtIn : file;
}

} // namespace

QString BackendSimulator::tlsCertificateFile()
{
    return tlsFile("GLIMMERIX_SIMULATOR_TLS_CERT", QStringLiteral(":/glimmerix-backend/tls/simulator.crt"));
}

QString BackendSimulator::tlsKeyFile()
{
    return tlsFile("GLIMMERIX_SIMULATOR_TLS_KEY", QStringLiteral(":/glimmerix-backend/tls/simulator.key"));
}

// May be called repeatedly or before start(), since empty pointers are simply skipped.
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

namespace {

// Where a server listens; port 0 without one.
template <typename Server>
Endpoint endpointOf(const Server* server)
{
    Endpoint endpoint;
    if (server) {
        endpoint.address = server->address();
        endpoint.port = server->port();
    }
    return endpoint;
}

} // namespace

Endpoint BackendSimulator::wireEndpoint() const
{
    return endpointOf(m_wire.get());
}

Endpoint BackendSimulator::httpEndpoint() const
{
    return endpointOf(m_http.get());
}

Endpoint BackendSimulator::httpsEndpoint() const
{
    return endpointOf(m_https.get());
}

// stop() does not clear this, so it keeps the last address until the next start().
QString BackendSimulator::httpBaseUrl() const
{
    return m_context->httpBaseUrl;
}

QString BackendSimulator::readyLine() const
{
    QString line = QStringLiteral("ready wire=%1 http=%2").arg(wireEndpoint().toString(), httpEndpoint().toString());
    if (m_https)
        line += QStringLiteral(" https=") + httpsEndpoint().toString();
    return line;
}

} // namespace glimmerix::backend
