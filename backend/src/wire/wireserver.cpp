/*
 * Accepts TCP clients and wraps each in a WireConnection that answers through the one shared
 * service. Connections are children of the server; they delete themselves when their client
 * leaves, or are deleted by close().
 */
#include "wireserver.h"

#include "wireconnection.h"

#include <QTcpSocket>

namespace glimmerix::backend {

WireServer::WireServer(SimulatorContext& context, QObject* parent)
    : QObject(parent)
    , m_service(context)
{
    connect(&m_server, &QTcpServer::newConnection, this, &WireServer::onNewConnection);
}

WireServer::~WireServer() = default;

bool WireServer::listen(const QHostAddress& address, quint16 port, QString* error)
{
    if (m_server.listen(address, port))
        return true;
    if (error)
        *error = QStringLiteral("wire: cannot listen on %1:%2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(m_server.errorString());
    return false;
}

void WireServer::close()
{
    // Stops accepting first, so no new client joins while the existing ones are removed.
    m_server.close();
    // The connections are children; closing the server also ends them.
    const QList<WireConnection*> connections = findChildren<WireConnection*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(connections);
}

void WireServer::onNewConnection()
{
    // One signal may stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection())
        new WireConnection(socket, &m_service, this);
}

} // namespace glimmerix::backend
