#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

namespace glimmerix::backend {

// Writes an answer to a socket one byte at a time (the trickle fault): a server that
// is slow but never stalls. Lives on the socket and ends with it.
class ByteTrickle : public QObject
{
    Q_OBJECT
public:
    static void start(QTcpSocket* socket, const QByteArray& bytes, int intervalMs);

private:
    ByteTrickle(QTcpSocket* socket, const QByteArray& bytes, int intervalMs);
    void writeNext();

    QPointer<QTcpSocket> m_socket;
    QByteArray m_bytes;
    qsizetype m_written = 0;
    QTimer m_timer;
};

} // namespace glimmerix::backend
