#pragma once

#include "glimmerixbackend/backenddata.h"
#include "glimmerixbackend/endpoint.h"
#include "glimmerixbackend/faultswitches.h"

#include <QObject>
#include <QString>

#include <memory>

namespace glimmerix::backend {

// Which of the answers that may come compressed (activity, subscription) are
// sent compressed. Alternate counts per connection: plain, compressed, plain...
enum class ZipPolicy { Never, Always, Alternate };

struct SimulatorContext;
class WireServer;
class HttpFrontend;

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
    // After start: the same HTTP answers over TLS on a third port, with the self-signed
    // certificate for 127.0.0.1 and localhost that the build makes. The card's main-site
    // and feedback pages are https ones.
    bool startTls(const Endpoint& https, QString* error);
    // That certificate and its key (PEM): the files that GLIMMERIX_SIMULATOR_TLS_CERT and
    // GLIMMERIX_SIMULATOR_TLS_KEY name, else the pair compiled in, so that an installed
    // simulator needs no file of the build.
    static QString tlsCertificateFile();
    static QString tlsKeyFile();
    void stop();
    bool isListening() const;

    Endpoint wireEndpoint() const;
    Endpoint httpEndpoint() const;
    // Port 0 until startTls succeeded.
    Endpoint httpsEndpoint() const;
    // "http://127.0.0.1:PORT", what "{http}" in the data becomes.
    QString httpBaseUrl() const;
    // "ready wire=127.0.0.1:40001 http=127.0.0.1:40002", and " https=127.0.0.1:40003"
    // with TLS
    QString readyLine() const;

private:
    std::unique_ptr<SimulatorContext> m_context;
    std::unique_ptr<WireServer> m_wire;
    std::unique_ptr<HttpFrontend> m_http;
    std::unique_ptr<HttpFrontend> m_https;
};

} // namespace glimmerix::backend
