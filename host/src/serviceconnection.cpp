/*
 * Keeps a TCP link to the backend for each application and turns its byte stream into frames for
 * the listeners. setAppId starts connectNow, onConnected announces the link, onReadyRead delivers
 * the decoded frames, and onLost drops the socket and schedules another try. The hub shares the
 * backend address, the id counter and the observers among its connections, and deletes their
 * discarded sockets and timers later. No attempt is made before an application id is set, and
 * closeConnection stops the retries until setAppId is called again.
 */
#include "hostkit/serviceconnection.h"

#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcConnection, "glimmerix.hostkit.connection")

ServiceConnectionHub::ServiceConnectionHub()
    : m_reaper(std::make_unique<QObject>())
{
}

ServiceConnectionHub::~ServiceConnectionHub()
{
    // Anything still buried goes now, because a queued reap is discarded together with m_reaper.
    reap();
}

// Defers deletion to the event loop, since a socket is often dropped inside one of its own signal
// handlers.
void ServiceConnectionHub::bury(QObject* object)
{
    // The first burial queues the reap; later ones join the same list until it runs.
    if (m_buried.isEmpty())
        QMetaObject::invokeMethod(
            m_reaper.get(), [this] { reap(); }, Qt::QueuedConnection);
    m_buried.append(object);
}

void ServiceConnectionHub::reap()
{
    // The list is emptied before deleting, so an object buried meanwhile lands in a fresh list and
    // queues its own reap.
    const QList<QObject*> buried = std::exchange(m_buried, {});
    qDeleteAll(buried);
}

QString ServiceConnectionHub::eventKindName(EventKind kind)
{
    switch (kind) {
    case EventKind::Ready:
        return QStringLiteral("ready");
    case EventKind::Lost:
        return QStringLiteral("lost");
    case EventKind::Refused:
        return QStringLiteral("refused");
    case EventKind::Closed:
        return QStringLiteral("closed");
    }
    return QString();
}

void ServiceConnectionHub::setBackend(const QString& host, quint16 port)
{
    m_host = host;
    m_port = port;
}

comptr<HostServiceConnection> ServiceConnectionHub::create()
{
    return comptr<HostServiceConnection>(new HostServiceConnection(shared_from_this()));
}

HostServiceConnection* ServiceConnectionHub::connectionFor(std::uint32_t appId) const
{
    // Searches from the back, so among connections with the same application id the one nearest
    // the end wins.
    for (auto it = m_connections.crbegin(); it != m_connections.crend(); ++it)
        if ((*it)->appId() == appId)
            return *it;
    return nullptr;
}

std::uint32_t ServiceConnectionHub::nextConnectionId()
{
    ++m_lastId;
    // Incrementing 4294967295 wraps to 0, which becomes 1, so ids can repeat after a full round.
    if (m_lastId == 0 || m_lastId == HostServiceConnection::kNoConnection)
        m_lastId = 1;
    return m_lastId;
}

void ServiceConnectionHub::notifySent(const SentFrame& frame)
{
    if (m_sentObserver)
        m_sentObserver(frame);
}

void ServiceConnectionHub::notifyEvent(const Event& event)
{
    if (m_eventObserver)
        m_eventObserver(event);
}

void ServiceConnectionHub::notifyReceived(const ReceivedFrame& frame)
{
    if (m_receivedObserver)
        m_receivedObserver(frame);
}

HostServiceConnection::HostServiceConnection(std::shared_ptr<ServiceConnectionHub> hub)
    : m_hub(std::move(hub))
{
    m_hub->attach(this);
    m_retryTimer = new QTimer;
    m_retryTimer->setSingleShot(true);
    QObject::connect(m_retryTimer, &QTimer::timeout, m_retryTimer, [this] { connectNow(); });
}

// Clears the shared flag first, so that onReadyRead or onLost, if still on the stack, can tell
// that the members are gone.
HostServiceConnection::~HostServiceConnection()
{
    *m_alive = false;
    // Reported before dropSocket resets the connection id, and skipped when closeConnection has
    // already reported it.
    if (m_hasAppId && !m_closedByUser)
        notifyClosed(QStringLiteral("released by the component"));
    m_hub->detach(this);
    dropSocket();
    m_retryTimer->stop();
    m_retryTimer->disconnect();
    m_hub->bury(m_retryTimer);
}

void HostServiceConnection::setAppId(std::uint32_t appId)
{
    if (m_hasAppId && appId == m_appId && !m_closedByUser)
        return;
    const bool wasLinked = m_socket != nullptr;
    m_appId = appId;
    m_hasAppId = true;
    m_closedByUser = false;
    // The id is sent just once per link, in onConnected, so an open socket has to be replaced; the
    // new one follows after the retry delay.
    if (wasLinked)
        onLost(QStringLiteral("application id changed"));
    else
        connectNow();
}

void HostServiceConnection::connectNow()
{
    m_retryTimer->stop();
    if (!m_hasAppId || m_closedByUser || m_socket)
        return;
    if (m_hub->backendPort() == 0) {
        m_lastError = QStringLiteral("no backend address set");
        // Retrying without an address lets a later setBackend take effect by itself.
        scheduleReconnect();
        return;
    }
    m_decoder.clear();
    m_socket = new QTcpSocket;
    QObject::connect(m_socket, &QTcpSocket::connected, m_socket, [this] { onConnected(); });
    QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [this] { onReadyRead(); });
    // A remote close can raise both errorOccurred and disconnected; the first to call onLost drops
    // the socket, so the loss is reported once.
    QObject::connect(m_socket, &QTcpSocket::disconnected, m_socket, [this] { onLost(closedReason()); });
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, m_socket, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            // Whatever is still buffered belongs to the last frame.
            if (m_socket)
                m_decoder.append(m_socket->readAll());
            onLost(closedReason());
        } else {
            onLost(m_socket ? m_socket->errorString() : QStringLiteral("socket error"));
        }
    });
    m_socket->connectToHost(m_hub->backendHost(), m_hub->backendPort());
}

void HostServiceConnection::onConnected()
{
    if (!m_socket)
        return;
    // The backend gets the application id as four little-endian bytes ahead of any frame.
    m_socket->write(FrameDecoder::littleEndian32(m_appId));
    m_ready = true;
    // A new id for each link makes send and closeConnection ignore callers that still hold the
    // previous one.
    m_connectionId = m_hub->nextConnectionId();
    m_backoffMs = ServiceConnectionHub::kInitialBackoffMs;
    m_lastError.clear();
    m_hub->notifyEvent({ServiceConnectionHub::EventKind::Ready, m_appId, m_connectionId, QString()});
    // Comes last because a receiver may release this connection; no member is touched afterwards.
    m_readySignal();
}

void HostServiceConnection::onReadyRead()
{
    if (!m_socket)
        return;
    m_decoder.append(m_socket->readAll());
    // These local copies stay valid even if a receiver destroys the connection during the loop.
    const std::shared_ptr<bool> alive = m_alive;
    const std::uint32_t id = m_connectionId;
    std::string frame;
    // One read may carry several frames or just part of one; a partial frame waits in the decoder
    // for the next read.
    for (;;) {
        const FrameDecoder::Status status = m_decoder.next(&frame);
        if (status == FrameDecoder::Status::NeedMore)
            return;
        if (status == FrameDecoder::Status::TooLarge) {
            onLost(QStringLiteral("frame of %1 bytes is over the limit of %2 bytes")
                       .arg(m_decoder.announcedLength())
                       .arg(FrameDecoder::kMaxFrameSize));
            return;
        }
        m_hub->notifyReceived({m_appId, id, frame, false});
        m_dataArrivedSignal(id, frame);
        // A receiver may have released this connection, closed it or lost it.
        if (!*alive || !m_socket || m_connectionId != id)
            return;
    }
}

// Leaves the four length bytes out of the count: 10 buffered bytes of a 20-byte frame read as "got
// 6 of 20", while 2 buffered bytes give -2, raised to 0.
QString HostServiceConnection::closedReason() const
{
    if (m_decoder.buffered() == 0)
        return QStringLiteral("the backend closed the connection");
    // The partial frame is dropped; say how far it got.
    return QStringLiteral("the backend closed the connection inside a frame: got %1 of %2 bytes")
        .arg(std::max<qsizetype>(0, m_decoder.buffered() - 4))
        .arg(m_decoder.announcedLength());
}

void HostServiceConnection::onLost(const QString& why)
{
    if (!m_socket)
        return;
    // Saved here because dropSocket resets both.
    const bool wasReady = m_ready;
    const std::uint32_t oldId = m_connectionId;
    m_lastError = why;
    // Dropped before anyone is told, so a receiver that calls back in finds no link.
    dropSocket();
    if (wasReady) {
        qCInfo(lcConnection) << "connection" << oldId << "of application" << m_appId << "lost:" << why;
        m_hub->notifyEvent({ServiceConnectionHub::EventKind::Lost, m_appId, oldId, why});
        const std::shared_ptr<bool> alive = m_alive;
        m_connectionClosedSignal(oldId);
        if (!*alive)
            return;
        m_serviceClosedSignal();
        if (!*alive)
            return;
    } else {
        m_hub->notifyEvent({ServiceConnectionHub::EventKind::Refused, m_appId, kNoConnection, why});
    }
    scheduleReconnect();
}

void HostServiceConnection::scheduleReconnect()
{
    // A receiver of the closing signals may already have closed or reconnected this connection, in
    // which case no retry is due.
    if (m_closedByUser || !m_hasAppId || m_socket)
        return;
    // Waits the current delay, then doubles it for the next failure up to kMaxBackoffMs.
    m_retryTimer->start(m_backoffMs);
    m_backoffMs = std::min(m_backoffMs * 2, ServiceConnectionHub::kMaxBackoffMs);
}

void HostServiceConnection::dropSocket()
{
    m_ready = false;
    m_connectionId = kNoConnection;
    m_decoder.clear();
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    // Disconnected before abort, whose own signals would otherwise call back into this object.
    socket->disconnect();
    socket->abort();
    m_hub->bury(socket);
}

const QObject* HostServiceConnection::socketObject() const
{
    return m_socket;
}

std::uint32_t HostServiceConnection::getConnection(std::uint32_t kind)
{
    return kind == 1 && m_ready ? m_connectionId : kNoConnection;
}

// Writes the frame only if the id names the current, ready link; otherwise it is dropped, not
// queued. The observer hears of both cases, and written means handed to the socket, not delivered.
void HostServiceConnection::send(std::uint32_t connectionId, const std::string& bytes)
{
    ServiceConnectionHub::SentFrame sent{m_appId, connectionId, bytes, false};
    if (m_ready && m_socket && connectionId == m_connectionId && bytes.size() <= FrameDecoder::kMaxFrameSize) {
        m_socket->write(FrameDecoder::encode(bytes));
        sent.written = true;
    } else {
        qCInfo(lcConnection) << "frame of" << bytes.size() << "bytes for connection" << connectionId
                             << "not sent (ready:" << m_ready << ", current id:" << m_connectionId << ")";
    }
    m_hub->notifySent(sent);
}

void HostServiceConnection::closeConnection(std::uint32_t connectionId)
{
    if (!m_ready || connectionId != m_connectionId)
        return;
    m_closedByUser = true;
    m_retryTimer->stop();
    // dropSocket aborts the socket and discards unsent bytes, so as much as possible is pushed out
    // first.
    if (m_socket)
        m_socket->flush();
    notifyClosed(QStringLiteral("closed by the component"));
    dropSocket();
}

void HostServiceConnection::notifyClosed(const QString& why)
{
    m_hub->notifyEvent({ServiceConnectionHub::EventKind::Closed, m_appId, currentConnectionId(), why});
}

// Delivers bytes as if they had arrived as a frame, bypassing socket and decoder; the observer
// sees them marked with true.
bool HostServiceConnection::injectFrame(const std::string& bytes)
{
    if (!m_ready)
        return false;
    m_hub->notifyReceived({m_appId, m_connectionId, bytes, true});
    m_dataArrivedSignal(m_connectionId, bytes);
    return true;
}
