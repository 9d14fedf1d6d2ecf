#pragma once

#include "hostkit/serviceconnection.h"

#include <QMap>
#include <QWidget>

class ElidedLabel;
class FaultStatus;
class QLabel;
class SandboxSession;

// The status bar's view of the outside: the state of each service connection
// (ready, lost and reconnecting, unreachable and retrying, closed), the backend's
// faults that are on, where the backend is and whether the embedded one serves, and
// the component's state.
class ConnectionStatus : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectionStatus(SandboxSession& session, QWidget* parent = nullptr);

    // The text shown for an application id's connection.
    QString connectionText(quint32 appId) const;
    QString backendText() const;
    FaultStatus& faults() { return *m_faults; }

private:
    void onConnectionChanged(ServiceConnectionHub::EventKind kind, quint32 appId, quint32 connectionId,
                             const QString& detail);
    void showConnection(quint32 appId, const QString& text, bool healthy);
    void showClosed(quint32 appId);
    void updateBackend();
    void updateComponent();

    SandboxSession& m_session;
    QMap<quint32, QLabel*> m_connections;
    ElidedLabel* m_backend;
    QLabel* m_component;
    FaultStatus* m_faults;
};
