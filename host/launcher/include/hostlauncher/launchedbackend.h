#pragma once

#include "glimmerixbackend/backendsimulator.h"

#include <QString>
#include <QStringList>

#include <memory>

struct LaunchOptions;

// The backend a host kit program talks to: the simulator embedded in the process (the
// default), on free loopback ports with TLS, whose certificate the process then trusts;
// or one running elsewhere, known only by its addresses.
class LaunchedBackend
{
public:
    // As the options say: the backend at --backend, else the embedded one serving data
    // (null: the simulator's sample) with the options' fault switches on. Null with the
    // reason when it cannot start.
    static std::unique_ptr<LaunchedBackend> launch(const LaunchOptions& options,
                                                   const glimmerix::backend::BackendData* data, QString* error);
    // The embedded one; a simulator without TLS is a failure, never a fall-back to plain
    // http for the login ticket.
    static std::unique_ptr<LaunchedBackend> embedded(const glimmerix::backend::BackendData* data,
                                                     const QStringList& faults, QString* error);
    // Elsewhere: its wire address, HTTP base address ("http://HOST:PORT") and HTTPS base
    // address; the two may be empty.
    static std::unique_ptr<LaunchedBackend> external(const QString& wireHost, quint16 wirePort, const QString& httpBase,
                                                     const QString& httpsBase);
    ~LaunchedBackend();
    LaunchedBackend(const LaunchedBackend&) = delete;
    LaunchedBackend& operator=(const LaunchedBackend&) = delete;

    bool isEmbedded() const { return m_simulator != nullptr; }
    QString wireHost() const { return m_wireHost; }
    quint16 wirePort() const { return m_wirePort; }
    QString httpBase() const { return m_httpBase; }
    // "https://HOST:PORT", empty when there is none.
    QString httpsBase() const { return m_httpsBase; }
    // "embedded, wire 127.0.0.1:40001, http http://127.0.0.1:40002, https://..." or the external form.
    QString description() const;
    // The embedded simulator, null for an external backend.
    glimmerix::backend::BackendSimulator* simulator() const { return m_simulator.get(); }

    // Points the component's web-host settings at this backend's HTTP and HTTPS addresses
    // (backendaddress::pointComponentAt); nothing when it has no HTTP address. Before the
    // component's load, which reads them.
    void pointComponentAtIt() const;

    // Embedded only: serves again on the ports it had, where the component already
    // connects; false with the reason when that fails.
    bool serveAgain(QString* error);
    // Closes the embedded simulator's ports and every connection.
    void stop();

private:
    LaunchedBackend() = default;

    std::unique_ptr<glimmerix::backend::BackendSimulator> m_simulator;
    glimmerix::backend::Endpoint m_wireEndpoint;
    glimmerix::backend::Endpoint m_httpEndpoint;
    glimmerix::backend::Endpoint m_httpsEndpoint;
    QString m_wireHost;
    quint16 m_wirePort = 0;
    QString m_httpBase;
    QString m_httpsBase;
};
