#pragma once

#include "hostlauncher/launchedbackend.h"

#include "glimmerixbackend/backendsimulator.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

// The backend the sandbox talks to (LaunchedBackend) as its panels see it: the embedded
// simulator, which the host panel can stop, start again on the same ports and set faults
// on, telling its watchers; or one running elsewhere.
class SandboxBackend : public QObject
{
    Q_OBJECT
public:
    explicit SandboxBackend(std::unique_ptr<LaunchedBackend> launched);
    ~SandboxBackend() override;

    bool isEmbedded() const { return m_launched->isEmbedded(); }
    QString wireHost() const { return m_launched->wireHost(); }
    quint16 wirePort() const { return m_launched->wirePort(); }
    QString httpBase() const { return m_launched->httpBase(); }
    // "https://HOST:PORT", empty when there is none.
    QString httpsBase() const { return m_launched->httpsBase(); }
    QString description() const { return m_launched->description(); }
    // The embedded simulator, null for an external backend.
    glimmerix::backend::BackendSimulator* simulator() const { return m_launched->simulator(); }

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
    // Updates the times the kinds went on and tells the watchers.
    void noteFaults();

    std::unique_ptr<LaunchedBackend> m_launched;
    std::array<QDateTime, glimmerix::backend::kRequestKindCount> m_faultSince;
};
