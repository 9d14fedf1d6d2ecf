/*
 * Declares the HTTP server and the answer value that its steps hand on: route builds it,
 * handleRequest may alter it, deliver times it and write sends it. Fault settings and data are
 * read from the shared context on each request, so a changed switch applies from the next request
 * on.
 */
#pragma once

#include "glimmerixbackend/faultswitches.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QLoggingCategory>
#include <QPair>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcBackendHttp)

class QHttpServerResponder;

namespace glimmerix::backend {

struct SimulatorContext;

struct HttpAnswer
{
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("text/plain; charset=utf-8");
    QByteArray body;
    // Extra headers only. Content-Type and Content-Length are written for every answer, so adding
    // them here would send them twice.
    QList<QPair<QByteArray, QByteArray>> headers;
};

// The simulator's HTTP side: "/interface/listSingersLevel.action" (levels),
// "/lgn/jump/authentication.do" (login jump), "/pictures/KIND/NAME.png", and a plain
// page for every address the data and the card link to ("/pages/...", "/u/photo/albums/...",
// "/i/privilege/...", "/act/...", "/zone/...", "/").
class HttpFrontend : public QAbstractHttpServer
{
    Q_OBJECT
public:
    // Keeps a reference to the context, which must outlive the server.
    explicit HttpFrontend(SimulatorContext& context, QObject* parent = nullptr);
    ~HttpFrontend() override;

    bool listenOn(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // Sets *kind only for level and picture paths and otherwise leaves it untouched, so the caller
    // must pass it in empty.
    HttpAnswer route(const QHttpServerRequest& request, std::optional<RequestKind>* kind) const;
    HttpAnswer pictureAnswer(const QString& path, const FaultSetting& fault) const;
    void deliver(const QHttpServerRequest& request, QTcpSocket* socket, const HttpAnswer& answer,
                 const FaultSetting& fault);
    static void write(QHttpServerResponder& responder, QTcpSocket* socket, const HttpAnswer& answer,
                      const FaultSetting& fault);

    SimulatorContext& m_context;
    QHostAddress m_address;
    // Stays 0 until listenOn succeeds.
    quint16 m_port = 0;
};

} // namespace glimmerix::backend
