/*
 * Makes a backend in one of two forms and hides the difference behind the same addresses. The
 * embedded form configures a simulator, starts its plain and TLS ports, has the certificate
 * trusted and then copies the endpoints it was given; the external form just stores the addresses
 * it is told. A null simulator marks the external form, and stop and serveAgain test for it. Call
 * pointComponentAtIt after a successful launch and before the component loads.
 */
#include "hostlauncher/launchedbackend.h"

#include "hostlauncher/launchoptions.h"

#include "hostkit/backendaddress.h"

using glimmerix::backend::BackendData;
using glimmerix::backend::BackendSimulator;
using glimmerix::backend::Endpoint;

// The error pointer must not be null here or in embedded, since both write through it unchecked.
// Data and faults go to the embedded form alone.
std::unique_ptr<LaunchedBackend> LaunchedBackend::launch(const LaunchOptions& options, const BackendData* data,
                                                         QString* error)
{
    if (options.backendWire.isEmpty())
        return embedded(data, options.faults, error);
    QString host;
    quint16 port = 0;
    if (!backendaddress::splitHostPort(options.backendWire, &host, &port)) {
        *error = QStringLiteral("--backend: expected HOST:PORT");
        return nullptr;
    }
    return external(host, port, options.backendHttp, options.backendHttps);
}

std::unique_ptr<LaunchedBackend> LaunchedBackend::embedded(const BackendData* data, const QStringList& faults,
                                                           QString* error)
{
    // The constructor is private, so std::make_unique cannot reach it; a plain new inside the
    // class can.
    std::unique_ptr<LaunchedBackend> backend(new LaunchedBackend);
    backend->m_simulator = std::make_unique<BackendSimulator>();
    BackendSimulator& simulator = *backend->m_simulator;
    if (data)
        simulator.setData(*data);
    // Faults are switched on before the ports open, so they already hold for the first connection.
    // The first spec that is refused ends the launch, with the text apply left in error.
    for (const QString& spec : faults) {
        if (!simulator.faults().apply(spec, error))
            return nullptr;
    }
    // The component's HTTP manager trusts the simulator's self-signed certificate.
    QString why;
    // The steps run left to right and stop at the first failure, whose reason is in why. Returning
    // null then destroys the half-started backend, and its destructor stops the simulator, so
    // ports already opened do not stay behind.
    if (!simulator.start(Endpoint{}, Endpoint{}, &why) || !simulator.startTls(Endpoint{}, &why)
        || !backendaddress::trustCertificates(BackendSimulator::tlsCertificateFile(), &why)) {
        *error = QStringLiteral("embedded backend: %1").arg(why);
        return nullptr;
    }
    // Kept, so that serving again listens where the component already connects.
    backend->m_wireEndpoint = simulator.wireEndpoint();
    backend->m_httpEndpoint = simulator.httpEndpoint();
    backend->m_httpsEndpoint = simulator.httpsEndpoint();
    backend->m_wireHost = backend->m_wireEndpoint.address.toString();
    backend->m_wirePort = backend->m_wireEndpoint.port;
    backend->m_httpBase = simulator.httpBaseUrl();
    backend->m_httpsBase = QStringLiteral("https://") + backend->m_httpsEndpoint.toString();
    return backend;
}

std::unique_ptr<LaunchedBackend> LaunchedBackend::external(const QString& wireHost, quint16 wirePort,
                                                           const QString& httpBase, const QString& httpsBase)
{
    std::unique_ptr<LaunchedBackend> backend(new LaunchedBackend);
    backend->m_wireHost = wireHost;
    backend->m_wirePort = wirePort;
    backend->m_httpBase = httpBase;
    backend->m_httpsBase = httpsBase;
    return backend;
}

LaunchedBackend::~LaunchedBackend()
{
    stop();
}

QString LaunchedBackend::description() const
{
    // A colon in the host means an IPv6 address, which needs brackets to keep the port apart:
    // "::1" with port 4000 becomes "[::1]:4000". Both values go into one arg call, so a percent
    // sign in the host is not taken for a placeholder.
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

void LaunchedBackend::pointComponentAtIt() const
{
    if (!m_httpBase.isEmpty())
        backendaddress::pointComponentAt(m_httpBase, m_httpsBase);
}

bool LaunchedBackend::serveAgain(QString* error)
{
    if (!m_simulator) {
        if (error)
            *error = QStringLiteral("an external backend is not run by this program");
        return false;
    }
    // Passes the endpoints saved at launch, not empty ones, which would let the ports change. TLS
    // is not tried when the plain ports fail.
    return m_simulator->start(m_wireEndpoint, m_httpEndpoint, error) && m_simulator->startTls(m_httpsEndpoint, error);
}

void LaunchedBackend::stop()
{
    // Reached again from the destructor after an explicit stop, as the simulator object is kept
    // for serveAgain.
    if (m_simulator)
        m_simulator->stop();
}
