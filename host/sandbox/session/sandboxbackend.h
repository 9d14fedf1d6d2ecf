#pragma once

#include "glimmerixbackend/backendsimulator.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

// The backend the sandbox talks to: the simulator embedded in the process (the
// default), which the host panel can stop, start again on the same ports and set
// faults on; or one running elsewhere, known only by its addresses.
class SandboxBackend : public QObject
{
    Q_OBJECT
public:
    // Embedded, serving data, on free loopback ports: the wire, HTTP, and HTTPS for
    // the main site's pages.
    static std::unique_ptr<SandboxBackend> embedded(const glimmerix::backend::BackendData& data, QString* error);
    // Elsewhere: its wire address, HTTP base address ("http://HOST:PORT") and HTTPS base
    // address; the two may be empty.
    static std::unique_ptr<SandboxBackend> external(const QString& wireHost, quint16 wirePort, const QString& httpBase,
                                                    const QString& httpsBase);
    ~SandboxBackend() override;

    bool isEmbedded() const { return m_simulator != nullptr; }
    QString wireHost() const { return m_wireHost; }
    quint16 wirePort() const { return m_wirePort; }
    QString httpBase() const { return m_httpBase; }
    // "https://HOST:PORT", empty when there is none.
    QString httpsBase() const { return m_httpsBase; }
    // "embedded, wire 127.0.0.1:40001, http http://127.0.0.1:40002, https https://..." or the external form.
    QString description() const;

    // The embedded simulator, null for an external backend.
    glimmerix::backend::BackendSimulator* simulator() const { return m_simulator.get(); }

    // Embedded only: whether it serves. Stopping closes every connection; starting
    // listens on the same ports again. False with a message when that fails.
    bool isRunning() const;
    bool setRunning(bool running, QString* error);

    // Closes the embedded simulator's ports; nothing is served afterwards.
    void shutdown();

    // A fault switched on, and since when it has been on (a change of its mode keeps the time).
    struct ActiveFault
    {
        glimmerix::backend::RequestKind kind = glimmerix::backend::RequestKind::Singer;
        glimmerix::backend::FaultSetting setting;
        QDateTime since;
    };
    // Embedded only (false otherwise): one kind's switch, or "kind=mode[:arg]" as
    // glimmerix-backend --fault reads it (false with the message when it does not).
    bool setFault(glimmerix::backend::RequestKind kind, const glimmerix::backend::FaultSetting& setting);
    bool applyFault(const QString& spec, QString* error);
    // The faults that are on, in the order of the request kinds.
    QList<ActiveFault> activeFaults() const;

Q_SIGNALS:
    void runningChanged(bool running);
    void faultsChanged();

private:
    SandboxBackend() = default;
    // Updates the times the kinds went on and tells the watchers.
    void noteFaults();

    std::unique_ptr<glimmerix::backend::BackendSimulator> m_simulator;
    glimmerix::backend::Endpoint m_wireEndpoint;
    glimmerix::backend::Endpoint m_httpEndpoint;
    glimmerix::backend::Endpoint m_httpsEndpoint;
    QString m_wireHost;
    quint16 m_wirePort = 0;
    QString m_httpBase;
    QString m_httpsBase;
    std::array<QDateTime, glimmerix::backend::kRequestKindCount> m_faultSince;
};
