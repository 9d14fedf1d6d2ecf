#pragma once

#include "glimmerixbackend/backenddata.h"
#include "glimmerixbackend/endpoint.h"
#include "glimmerixbackend/faultswitches.h"

#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <memory>

namespace glimmerix::backend {

// Which of the answers that may come compressed (activity, subscription) are
// sent compressed. Alternate counts per connection: plain, compressed, plain...
enum class ZipPolicy { Never, Always, Alternate };

struct SimulatorContext;
class WireServer;
class HttpFrontend;
struct TlsIdentity;

// The backend the component talks to: the wire protocol on one TCP port, the
// level service, the login jump and the pictures on an HTTP port. Runs on the
// thread that owns it, from its event loop.
class BackendSimulator : public QObject
{
    Q_OBJECT
public:
    // Starts with the sample data.
    explicit BackendSimulator(QObject* parent = nullptr);
    ~BackendSimulator() override;

    void setData(const BackendData& data);
    BackendData& data();
    FaultSwitches& faults();
    void setZipPolicy(ZipPolicy policy);
    ZipPolicy zipPolicy() const;
    static std::optional<ZipPolicy> zipPolicyFromName(const QString& name);

    // Listens on both; false with a message when either cannot.
    bool start(const Endpoint& wire, const Endpoint& http, QString* error);
    // After start: also serves the HTTP side over TLS there (the main site's pages are
    // HTTPS addresses), with a certificate made for this simulator on first use. A
    // client that should trust it pins tlsCertificate().
    bool startTls(const Endpoint& https, QString* error);
    // Closes every port and connection.
    void stop();
    bool isListening() const;

    Endpoint wireEndpoint() const;
    Endpoint httpEndpoint() const;
    // "http://127.0.0.1:PORT", what "{http}" in the data becomes.
    QString httpBaseUrl() const;
    // With TLS: "https://127.0.0.1:PORT" and its port; empty and port 0 without.
    Endpoint httpsEndpoint() const;
    QString httpsBaseUrl() const;
    QSslCertificate tlsCertificate() const;
    // "ready wire=127.0.0.1:40001 http=127.0.0.1:40002", and " https=..." with TLS.
    QString readyLine() const;

private:
    std::unique_ptr<SimulatorContext> m_context;
    std::unique_ptr<WireServer> m_wire;
    std::unique_ptr<HttpFrontend> m_http;
    std::unique_ptr<HttpFrontend> m_https;
    std::unique_ptr<TlsIdentity> m_tls;
};

} // namespace glimmerix::backend
