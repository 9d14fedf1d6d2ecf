/*
 * Runs one client connection from accepted socket to deletion. Incoming bytes first complete the
 * application id, then feed the frame decoder; each whole frame goes to the shared service, and
 * its answer, if there is one, is written back at once, late, slowly or cut short as the answer
 * asks. The m_closing flag marks the end of the connection, after which no more input is handled
 * or answers started.
 */
#include "wireconnection.h"

#include "../faults/bytetrickle.h"

#include <QTcpSocket>
#include <QTimer>

namespace glimmerix::backend {

WireConnection::WireConnection(QTcpSocket* socket, WireService* service, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_service(service)
{
    // Takes over the socket, so it is destroyed together with this object.
    m_socket->setParent(this);
    m_session.peer = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    connect(m_socket, &QTcpSocket::readyRead, this, &WireConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &WireConnection::onDisconnected);
    qCDebug(lcBackendWire).noquote() << "connection from" << m_session.peer;
    // Bytes that came in before the signal was connected may not raise readyRead again, so a read
    // is queued for the event loop.
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &WireConnection::onReadyRead);
}

WireConnection::~WireConnection() = default;

void WireConnection::onReadyRead()
{
    if (m_closing)
        return;
    if (!m_hasAppId && !readAppId())
        return;
    if (m_closing)
        return;

    m_reader.append(m_socket->readAll());
    std::string frame;
    // One readyRead may carry several frames, so the loop runs until the decoder needs more bytes.
    for (;;) {
        switch (m_reader.next(&frame)) {
        case FrameDecoder::Status::NeedMore:
            return;
        case FrameDecoder::Status::TooLarge:
            closeWithError(QStringLiteral("announced a frame of %1 bytes, over the limit of %2; closing")
                               .arg(m_reader.announcedLength())
                               .arg(FrameDecoder::kMaxFrameSize));
            return;
        case FrameDecoder::Status::Frame:
            handleFrame(frame);
            // Answering may have ended the connection, in which case the frames still buffered are
            // left alone.
            if (m_closing)
                return;
            break;
        }
    }
}

bool WireConnection::readAppId()
{
    // Reads no more than the missing bytes, so whatever follows the id stays in the socket for the
    // frame decoder. If 3 bytes came first, the next call asks for 1.
    m_appIdBytes += m_socket->read(4 - m_appIdBytes.size());
    if (m_appIdBytes.size() < 4)
        return false;
    m_hasAppId = true;
    m_session.appId = FrameDecoder::readLittleEndian32(m_appIdBytes.constData());
    if (!WireService::isServedAppId(m_session.appId)) {
        closeWithError(QStringLiteral("unknown application id %1 (served: %2, %3); closing")
                           .arg(m_session.appId)
                           .arg(WireService::kCardAppId)
                           .arg(WireService::kEntAppId));
        return false;
    }
    qCDebug(lcBackendWire).noquote() << m_session.peer << "application id" << m_session.appId;
    return true;
}

void WireConnection::handleFrame(const std::string& frame)
{
    std::optional<WireAnswer> answer = m_service->answer(m_session, frame);
    if (!answer)
        return;
    // A delayed answer does not hold up later frames, so answers can leave in another order than
    // their requests.
    if (answer->delayMs <= 0) {
        send(*answer);
        return;
    }
    // Tied to this object: a connection that closes meanwhile cancels it.
    QTimer::singleShot(answer->delayMs, this, [this, late = *answer] { send(late); });
}

void WireConnection::send(const WireAnswer& answer)
{
    // A delayed answer may find the socket already disconnecting.
    if (m_closing || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The length counts the envelope only, not its own 4 bytes.
    const QByteArray frame = FrameDecoder::littleEndian32(static_cast<quint32>(answer.envelope.size()))
                           + QByteArray::fromStdString(answer.envelope);
    if (answer.trickleMs > 0) {
        ByteTrickle::start(m_socket, frame, answer.trickleMs);
        return;
    }
    if (!answer.hangUp) {
        m_socket->write(frame);
        return;
    }
    qCDebug(lcBackendWire).noquote() << "fault: hanging up on" << m_session.peer << "after" << frame.size() / 2 << "of"
                                     << frame.size() << "bytes";
    // The prefix still states the full length: a 96-byte envelope makes a 100-byte frame, of which
    // 50 bytes go out.
    m_socket->write(frame.left(frame.size() / 2));
    m_socket->disconnectFromHost();
}

void WireConnection::closeWithError(const QString& reason)
{
    qCWarning(lcBackendWire).noquote() << m_session.peer << reason;
    // Set before abort(), which can emit disconnected straight away; onDisconnected() then returns
    // early.
    m_closing = true;
    m_socket->abort();
    // Deferred because the callers up the stack are still running in this object.
    deleteLater();
}

void WireConnection::onDisconnected()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_reader.buffered() > 0) {
        // The 4 length bytes are buffered too, so they are subtracted from the count reported
        // below.
        const quint32 announced = m_reader.announcedLength();
        if (announced > 0)
            qCWarning(lcBackendWire).noquote()
                << m_session.peer << "closed inside a frame: got" << m_reader.buffered() - 4 << "of" << announced
                << "bytes; the partial frame is dropped";
        else
            qCWarning(lcBackendWire).noquote() << m_session.peer << "closed inside a frame length; dropped";
    } else if (!m_hasAppId && !m_appIdBytes.isEmpty()) {
        qCWarning(lcBackendWire).noquote() << m_session.peer << "closed before sending a whole application id";
    }
    qCDebug(lcBackendWire).noquote() << "connection from" << m_session.peer << "closed";
    deleteLater();
}

} // namespace glimmerix::backend
