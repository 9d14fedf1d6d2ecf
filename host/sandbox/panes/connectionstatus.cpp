/*
 * Turns the session's signals into short texts in the status bar. Connection events are matched by
 * application id to one label each, made in the constructor for two fixed connections. The backend
 * and component texts are instead rebuilt from the session's current state whenever their signal
 * arrives. The constructor also runs these updates once, so every part has a text before the first
 * signal.
 */
#include "connectionstatus.h"

#include "faultstatus.h"

#include "common/elidedlabel.h"
#include "session/sandboxsession.h"

#include "glimmerixwire/wirejson.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QString styleFor(bool healthy)
{
    return healthy ? QStringLiteral("color: #1b7a2e;") : QStringLiteral("color: #b3261e;");
}

} // namespace

ConnectionStatus::ConnectionStatus(SandboxSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_backend(new ElidedLabel(this))
    , m_component(new QLabel(this))
    , m_faults(new FaultStatus(session.backend(), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_component);
    for (const auto connection : {sox::ServiceConnection::AppId, sox::ServiceConnection::AppIdEnt}) {
        // The application id is the key under which events find their label, and part of the
        // object name by which the label can be looked up.
        const quint32 appId = glimmerix::wire::appIdOf(connection);
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("connection%1").arg(appId));
        m_connections.insert(appId, label);
        layout->addWidget(label);
    }
    layout->addWidget(m_faults);
    layout->addStretch(1);
    // The one part that gives way to the others in a window too narrow for all of them.
    layout->addWidget(m_backend);
    m_backend->setObjectName(QStringLiteral("backendStatus"));

    // The states follow the connections' own events, closed included.
    connect(&session.signalsOfKit(), &KitSignals::connectionChanged, this, &ConnectionStatus::onConnectionChanged);
    connect(&session, &SandboxSession::loadedChanged, this, &ConnectionStatus::updateComponent);
    connect(&session.backend(), &SandboxBackend::runningChanged, this, &ConnectionStatus::updateBackend);
    // Until its first event a connection is shown as closed.
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        showClosed(it.key());
    updateBackend();
    updateComponent();
}

QString ConnectionStatus::connectionText(quint32 appId) const
{
    // An id without a label gives a null pointer here and an empty text to the caller.
    const QLabel* label = m_connections.value(appId);
    return label ? label->text() : QString();
}

QString ConnectionStatus::backendText() const
{
    return m_backend->text();
}

void ConnectionStatus::onConnectionChanged(ServiceConnectionHub::EventKind kind, quint32 appId, quint32 connectionId,
                                           const QString& detail)
{
    switch (kind) {
    case ServiceConnectionHub::EventKind::Ready:
        // Connection 3 of application 260 reads "260 ready (#3)".
        showConnection(appId, QStringLiteral("%1 ready (#%2)").arg(appId).arg(connectionId), true);
        break;
    case ServiceConnectionHub::EventKind::Lost:
        // The detail is filled in last, so a "%1" inside it stays as text and is not taken for a
        // placeholder.
        showConnection(appId, QStringLiteral("%1 lost: %2; reconnecting").arg(appId).arg(detail), false);
        break;
    case ServiceConnectionHub::EventKind::Refused:
        showConnection(appId, QStringLiteral("%1 unreachable: %2; retrying").arg(appId).arg(detail), false);
        break;
    case ServiceConnectionHub::EventKind::Closed:
        showClosed(appId);
        break;
    }
}

void ConnectionStatus::showConnection(quint32 appId, const QString& text, bool healthy)
{
    QLabel* label = m_connections.value(appId);
    // Events for application ids other than the two with labels are ignored.
    if (!label)
        return;
    label->setText(text);
    label->setStyleSheet(styleFor(healthy));
}

void ConnectionStatus::showClosed(quint32 appId)
{
    QLabel* label = m_connections.value(appId);
    if (!label)
        return;
    label->setText(QStringLiteral("%1 closed").arg(appId));
    // Closed is neither healthy nor a failure: the empty style removes the green or red left by an
    // earlier state.
    label->setStyleSheet(QString());
}

void ConnectionStatus::updateBackend()
{
    SandboxBackend& backend = m_session.backend();
    // Only an embedded backend can be shown as stopped; for an external one the running state is
    // not considered.
    const bool down = backend.isEmbedded() && !backend.isRunning();
    // The wire address is what the connections use; the web addresses are in the tool tip.
    const QString stopped = down ? QStringLiteral(" (stopped)") : QString();
    // All parts go in by one arg call, so a percent sign in the host name is not replaced by a
    // later part. An embedded backend on port 9000 that is stopped reads "backend: host:9000
    // (stopped)", an external one "backend: external host:9000".
    m_backend->setFullText(QStringLiteral("backend: %1%2:%3%4")
                               .arg(backend.isEmbedded() ? QString() : QStringLiteral("external "), backend.wireHost(),
                                    QString::number(backend.wirePort()), stopped));
    m_backend->setToolTip(QStringLiteral("backend: %1%2").arg(backend.description(), stopped));
    m_backend->setStyleSheet(down ? styleFor(false) : QString());
}

void ConnectionStatus::updateComponent()
{
    if (!m_session.isLoaded())
        m_component->setText(QStringLiteral("component: not loaded"));
    else if (!m_session.loadError().isEmpty())
        m_component->setText(QStringLiteral("component: %1").arg(m_session.loadError()));
    else
        m_component->setText(QStringLiteral("component: loaded"));
}
