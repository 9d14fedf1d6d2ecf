/*
 * Sends a buffer one byte per timer tick, the first at once, from a heap object that is the
 * socket's child and deletes itself on the call after the last byte, or once the socket is no
 * longer connected.
 */
#include "bytetrickle.h"

#include <QTcpSocket>

namespace glimmerix::backend {

void ByteTrickle::start(QTcpSocket* socket, const QByteArray& bytes, int intervalMs)
{
    if (socket && !bytes.isEmpty())
        new ByteTrickle(socket, bytes, intervalMs);
}

ByteTrickle::ByteTrickle(QTcpSocket* socket, const QByteArray& bytes, int intervalMs)
    : QObject(socket)
    , m_socket(socket)
    , m_bytes(bytes)
{
    connect(&m_timer, &QTimer::timeout, this, &ByteTrickle::writeNext);
    m_timer.start(intervalMs);
    writeNext();
}

void ByteTrickle::writeNext()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState || m_written >= m_bytes.size()) {
        m_timer.stop();
        deleteLater();
        return;
    }
    m_socket->write(m_bytes.constData() + m_written, 1);
    ++m_written;
}

} // namespace glimmerix::backend
