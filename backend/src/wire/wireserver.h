/*
 * Declares the listener that owns the TCP server and the service its connections share.
 */
#pragma once

#include "wireservice.h"

#include <QHostAddress>
#include <QTcpServer>

namespace glimmerix::backend {

// The wire protocol's listening side.
class WireServer : public QObject
{
    Q_OBJECT
public:
    explicit WireServer(SimulatorContext& context, QObject* parent = nullptr);
    ~WireServer() override;

    // On failure returns false and fills error unless it is null. Port 0 lets the system choose;
    // port() then tells which.
    bool listen(const QHostAddress& address, quint16 port, QString* error);
    void close();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }

private:
    void onNewConnection();

    QTcpServer m_server;
    WireService m_service;
};

} // namespace glimmerix::backend
