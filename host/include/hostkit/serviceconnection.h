#pragma once

#include "hostkit/comobject.h"

#include "glimmerixwire/framedecoder.h"

#include "hostapi/comptr.h"
#include "hostapi/serviceconnection.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QObject;
class QTcpSocket;
class QTimer;
class HostServiceConnection;

// What every service connection of one kit shares: the backend address, the
// connection ids, the observers and the list of live connections.
class ServiceConnectionHub : public std::enable_shared_from_this<ServiceConnectionHub>
{
public:
    struct SentFrame
    {
        std::uint32_t appId = 0;
        std::uint32_t connectionId = 0;
        std::string bytes;    // the packed envelope, without the length
        bool written = false; // false: not ready, a stale id, or over the frame limit
    };
    // Closed: the component ended the link (closeConnection) or released a connection
    // that had an application id; it does not come back.
    enum class EventKind { Ready, Lost, Refused, Closed };
    // "ready", "lost", "refused" or "closed".
    static QString eventKindName(EventKind kind);
    struct Event
    {
        EventKind kind = EventKind::Ready;
        std::uint32_t appId = 0;
        std::uint32_t connectionId = 0; // Ready: the new id; Lost, Closed: the id that ended
        QString detail;                 // why it was lost, refused or closed
    };
    struct ReceivedFrame
    {
        std::uint32_t appId = 0;
        std::uint32_t connectionId = 0;
        std::string bytes;
        bool injected = false; // handed in by injectFrame, not read from the socket
    };
    using SentObserver = std::function<void(const SentFrame&)>;
    using ReceivedObserver = std::function<void(const ReceivedFrame&)>;
    using EventObserver = std::function<void(const Event&)>;

    // Reconnection waits kInitialBackoffMs after a loss or a failed attempt and
    // doubles the wait after each failed attempt up to kMaxBackoffMs; a connection
    // that becomes ready starts again from kInitialBackoffMs.
    static constexpr int kInitialBackoffMs = 100;
    static constexpr int kMaxBackoffMs = 5000;

    void setBackend(const QString& host, quint16 port);
    QString backendHost() const { return m_host; }
    quint16 backendPort() const { return m_port; }

    // A new connection object, as createService("com.zq.serviceconnection") answers it.
    // The hub must be owned by a shared_ptr; each connection shares it.
    comptr<HostServiceConnection> create();

    void setSentObserver(SentObserver observer) { m_sentObserver = std::move(observer); }
    void setEventObserver(EventObserver observer) { m_eventObserver = std::move(observer); }
    void setReceivedObserver(ReceivedObserver observer) { m_receivedObserver = std::move(observer); }

    const QList<HostServiceConnection*>& connections() const { return m_connections; }
    // The live connection of that application id that was made last, or null.
    HostServiceConnection* connectionFor(std::uint32_t appId) const;

    // Book-keeping of the connections.
    std::uint32_t nextConnectionId();
    void attach(HostServiceConnection* connection) { m_connections.append(connection); }
    void detach(HostServiceConnection* connection) { m_connections.removeAll(connection); }
    void notifySent(const SentFrame& frame);
    void notifyEvent(const Event& event);
    void notifyReceived(const ReceivedFrame& frame);

    // Takes an object a connection dropped (a socket that may be inside its own signal,
    // a released connection's retry timer) and deletes it at the next pass of the event
    // loop, or with the hub. deleteLater would wait for a loop to be entered and left,
    // which a kit that is only pumped (processEvents, as the scenario runner and the
    // tests do) never does: every dropped socket would stay.
    void bury(QObject* object);

    ServiceConnectionHub();
    ~ServiceConnectionHub();
    ServiceConnectionHub(const ServiceConnectionHub&) = delete;
    ServiceConnectionHub& operator=(const ServiceConnectionHub&) = delete;

private:
    void reap();

    QString m_host = QStringLiteral("127.0.0.1");
    quint16 m_port = 0;
    std::uint32_t m_lastId = 0;
    SentObserver m_sentObserver;
    EventObserver m_eventObserver;
    ReceivedObserver m_receivedObserver;
    QList<HostServiceConnection*> m_connections;
    QList<QObject*> m_buried;
    std::unique_ptr<QObject> m_reaper; // the context of the queued reaping
};

// One connection to the backend over TCP. setAppId starts it: on connect the
// application id goes out as 4 bytes little-endian, then each direction carries
// frames (FrameDecoder). Each time the link is up the connection is ready under a
// fresh id (never 0 or 0xFFFFFFFF), answered by getConnection(1). Losing the link
// (peer closed, network error, a frame over the limit) raises connectionClosedSignal
// with the old id and serviceClosedSignal, and reconnection starts with the hub's
// backoff. closeConnection with the current id ends the link for good: the component
// hears nothing, the hub's observer a Closed event (as for a connection released
// while it still had an application id).
class HostServiceConnection : public ComObject<IZQServiceConnectionEx>
{
public:
    static constexpr std::uint32_t kNoConnection = 0xFFFFFFFFu;

    explicit HostServiceConnection(std::shared_ptr<ServiceConnectionHub> hub);
    ~HostServiceConnection() override;

    void send(std::uint32_t connectionId, const std::string& bytes) override;
    std::uint32_t getConnection(std::uint32_t kind) override;
    void closeConnection(std::uint32_t connectionId) override;
    bool isReady() override { return m_ready; }
    sigslot::signal0<>& readySignal() override { return m_readySignal; }
    sigslot::signal0<>& serviceClosedSignal() override { return m_serviceClosedSignal; }
    sigslot::signal1<std::uint32_t>& connectionClosedSignal() override { return m_connectionClosedSignal; }
    sigslot::signal2<std::uint32_t, const std::string&>& dataArrivedSignal() override { return m_dataArrivedSignal; }
    void setAppId(std::uint32_t appId) override;

    std::uint32_t appId() const { return m_appId; }
    std::uint32_t currentConnectionId() const { return m_ready ? m_connectionId : kNoConnection; }
    // The wait before the next attempt.
    int backoffMs() const { return m_backoffMs; }
    // The socket of the current link, null without one.
    const QObject* socketObject() const;
    QString lastError() const { return m_lastError; }

    // Delivers bytes through dataArrivedSignal as if they had arrived as one frame;
    // false when the connection is not ready.
    bool injectFrame(const std::string& bytes);

private:
    void connectNow();
    void onConnected();
    void onReadyRead();
    void onLost(const QString& why);
    void notifyClosed(const QString& why);
    QString closedReason() const;
    void scheduleReconnect();
    void dropSocket();

    std::shared_ptr<ServiceConnectionHub> m_hub;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QTcpSocket* m_socket = nullptr; // buried in the hub when dropped: it may be inside its own signal
    QTimer* m_retryTimer = nullptr;
    FrameDecoder m_decoder;
    std::uint32_t m_appId = 0;
    bool m_hasAppId = false;
    bool m_closedByUser = false;
    bool m_ready = false;
    std::uint32_t m_connectionId = kNoConnection;
    int m_backoffMs = ServiceConnectionHub::kInitialBackoffMs;
    QString m_lastError;

    sigslot::signal0<> m_readySignal;
    sigslot::signal0<> m_serviceClosedSignal;
    sigslot::signal1<std::uint32_t> m_connectionClosedSignal;
    sigslot::signal2<std::uint32_t, const std::string&> m_dataArrivedSignal;
};
