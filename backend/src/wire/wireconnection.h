#pragma once

#include "wireservice.h"

#include "glimmerixwire/framedecoder.h"

#include <QObject>

class QTcpSocket;

namespace glimmerix::backend {

// One client: reads its application id, then frames, and writes the answers
// framed the same way. A frame over the limit or an unknown application id
// closes the connection; the object deletes itself once the socket is gone.
class WireConnection : public QObject
{
    Q_OBJECT
public:
    WireConnection(QTcpSocket* socket, WireService* service, QObject* parent);
    ~WireConnection() override;

private:
    void onReadyRead();
    void onDisconnected();
    bool readAppId();
    void handleFrame(const std::string& frame);
    void send(const WireAnswer& answer);
    void closeWithError(const QString& reason);

    QTcpSocket* m_socket;
    WireService* m_service;
    FrameDecoder m_reader;
    WireSession m_session;
    QByteArray m_appIdBytes;
    bool m_hasAppId = false;
    bool m_closing = false;
};

} // namespace glimmerix::backend
