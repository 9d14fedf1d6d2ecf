/*
 * Answers HTTP requests in two steps: route builds the complete answer in memory, and deliver
 * sends it, now or after a delay. Faults take effect at different points on that path. Error and
 * Malformed shape the answer while it is built, Redirect and Empty change it in handleRequest, and
 * delay, Drop, Truncated, Hangup and Trickle act while it is sent. Only level and picture requests
 * have a kind, so other paths go out without faults.
 */
#include "httpfrontend.h"

#include "../faults/bytetrickle.h"
#include "../simulatorcontext.h"
#include "levelservice.h"
#include "loginjump.h"
#include "picturefactory.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

Q_LOGGING_CATEGORY(lcBackendHttp, "glimmerix.backend.http")

namespace glimmerix::backend {

namespace {

const QString kLevelPath = QStringLiteral("/interface/listSingersLevel.action");
const QString kJumpPath = QStringLiteral("/lgn/jump/authentication.do");

// The card's links into the service's web sites, and the pages the data links to: each
// is a small page naming its path, so that every link lands somewhere.
bool isSitePage(const QString& path)
{
    static const QLatin1String prefixes[] = {QLatin1String("/pages/"), QLatin1String("/u/photo/albums/"),
                                             QLatin1String("/i/privilege/"), QLatin1String("/act/"),
                                             QLatin1String("/zone/")};
    // The root is compared whole, because as a prefix it would match every path.
    if (path == QLatin1String("/"))
        return true;
    for (const QLatin1String& prefix : prefixes) {
        if (path.startsWith(prefix))
            return true;
    }
    return false;
}

HttpAnswer textAnswer(int status, const QString& text)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = text.toUtf8() + '\n';
    return answer;
}

} // namespace

HttpFrontend::HttpFrontend(SimulatorContext& context, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_context(context)
{
}

HttpFrontend::~HttpFrontend() = default;

bool HttpFrontend::listenOn(const QHostAddress& address, quint16 port, QString* error)
{
    // listen returns the bound port, or 0 on failure. Asking for port 0 lets the system choose,
    // and m_port then holds the real number.
    m_port = listen(address, port);
    if (m_port != 0) {
        m_address = address;
        return true;
    }
    if (error)
        *error = QStringLiteral("http: cannot listen on %1:%2").arg(address.toString()).arg(port);
    return false;
}

bool HttpFrontend::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    std::optional<RequestKind> kind;
    HttpAnswer answer = route(request, &kind);
    // Without a kind the default setting applies, the same one that the none mode stores.
    const FaultSetting fault = kind ? m_context.faults.setting(*kind) : FaultSetting();
    // This replaces whatever route built, so even the 404 for an unknown picture becomes a 302. A
    // request refused for its method has no kind and keeps its 405.
    if (fault.action == FaultAction::Redirect) {
        // To itself: a client that follows redirects goes round until its limit.
        answer = textAnswer(302, QStringLiteral("redirecting"));
        answer.headers.append({QByteArrayLiteral("Location"), request.url().toEncoded()});
    } else if (fault.action == FaultAction::Empty) {
        // Status and content type stay; Content-Length becomes 0 because write takes it from the
        // body.
        answer.body.clear();
    }
    qCDebug(lcBackendHttp).noquote() << request.url().toString() << "->" << answer.status;
    deliver(request, socket, answer, fault);
    // True tells the server that the request is dealt with. Unknown paths thus get their 404 from
    // route, not from missingHandler.
    return true;
}

void HttpFrontend::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    write(responder, socket, textAnswer(404, QStringLiteral("not found")), FaultSetting());
}

HttpAnswer HttpFrontend::route(const QHttpServerRequest& request, std::optional<RequestKind>* kind) const
{
    if (request.method() != QHttpServerRequest::Method::Get)
        return textAnswer(405, QStringLiteral("only GET is served"));

    const QString path = request.url().path();
    if (path == kLevelPath) {
        *kind = RequestKind::Level;
        // The fault goes into the service because its error and malformed forms live in the JSON;
        // the HTTP status stays 200 for both.
        const FaultSetting fault = m_context.faults.setting(RequestKind::Level);
        HttpAnswer answer;
        answer.contentType = QByteArrayLiteral("application/json; charset=utf-8");
        answer.body =
            LevelService::answer(m_context.data, request.query().queryItemValue(QStringLiteral("uids")), fault);
        return answer;
    }
    if (path == kJumpPath) {
        const JumpDecision decision = LoginJump::decide(request.query(), m_context.data);
        if (!decision.redirect)
            return textAnswer(400, decision.refusal);
        HttpAnswer answer = textAnswer(302, QStringLiteral("redirecting"));
        answer.headers.append({QByteArrayLiteral("Location"), decision.location});
        return answer;
    }
    if (path.startsWith(QLatin1String("/pictures/"))) {
        *kind = RequestKind::Picture;
        // The kind is set before the path is checked, so picture faults also apply to names that
        // end in a 404.
        return pictureAnswer(path, m_context.faults.setting(RequestKind::Picture));
    }
    if (isSitePage(path)) {
        HttpAnswer answer;
        answer.contentType = QByteArrayLiteral("text/html; charset=utf-8");
        // The path comes from the request and is escaped so that it shows as text: "<" becomes
        // "&lt;". One arg call fills both places.
        answer.body =
            QStringLiteral("<!DOCTYPE html><html><head><title>%1</title></head><body><p>%1</p></body></html>\n")
                .arg(path.toHtmlEscaped())
                .toUtf8();
        return answer;
    }
    return textAnswer(404, QStringLiteral("not found: %1").arg(path));
}

HttpAnswer HttpFrontend::pictureAnswer(const QString& path, const FaultSetting& fault) const
{
    // The name may hold dots but no slash, and has 1 to 64 characters. The last ".png" is the
    // suffix, so "a.png.png" yields the name "a.png".
    static const QRegularExpression pattern(QStringLiteral("^/pictures/([a-z]+)/([A-Za-z0-9_.-]{1,64})\\.png$"));
    const QRegularExpressionMatch match = pattern.match(path);
    if (!match.hasMatch() || !PictureFactory::isKnownKind(match.captured(1)))
        return textAnswer(404, QStringLiteral("no such picture: %1").arg(path));
    if (fault.action == FaultAction::Error) {
        // Only codes from 400 to 599 can serve as the HTTP status: 404 stays 404, while 700 and
        // the default code 1 become 500.
        const int status = fault.errorCode >= 400 && fault.errorCode <= 599 ? static_cast<int>(fault.errorCode) : 500;
        return textAnswer(status, QStringLiteral("picture service failure"));
    }

    HttpAnswer answer;
    answer.contentType = QByteArrayLiteral("image/png");
    // The content type remains image/png for the malformed body, so the mismatch shows only when
    // the client decodes it.
    answer.body = fault.action == FaultAction::Malformed ? QByteArrayLiteral("this is not a picture")
                                                         : PictureFactory::png(match.captured(1), match.captured(2));
    return answer;
}

void HttpFrontend::deliver(const QHttpServerRequest& request, QTcpSocket* socket, const HttpAnswer& answer,
                           const FaultSetting& fault)
{
    const bool drop = fault.action == FaultAction::Drop;
    if (fault.delayMs <= 0) {
        // The connection closes without a status line, since no responder has been made yet.
        if (drop) {
            socket->disconnectFromHost();
            return;
        }
        QHttpServerResponder responder = makeResponder(request, socket);
        write(responder, socket, answer, fault);
        return;
    }

    // The responder waits with the answer; a client that leaves meanwhile
    // takes its socket along, and then nothing is written.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    QPointer<QTcpSocket> guard(socket);
    // The lambda copies answer and fault because the references end with this call, and shares the
    // responder because that type cannot be copied. With this as context, the callback is
    // cancelled if the server object is destroyed first.
    QTimer::singleShot(fault.delayMs, this, [guard, responder, answer, fault, drop] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        if (drop)
            guard->disconnectFromHost();
        else
            write(*responder, guard.data(), answer, fault);
    });
}

void HttpFrontend::write(QHttpServerResponder& responder, QTcpSocket* socket, const HttpAnswer& answer,
                         const FaultSetting& fault)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), answer.contentType);
    // The full size is announced even when less is sent. Under Truncated or Hangup a body of 1000
    // bytes goes out as 500 bytes with Content-Length 1000, which lets the client notice the loss.
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(answer.body.size()));
    for (const auto& header : answer.headers)
        responder.writeHeader(header.first, header.second);
    switch (fault.action) {
    case FaultAction::Truncated:
    case FaultAction::Hangup:
        responder.writeBody(answer.body.left(answer.body.size() / 2));
        // Disconnecting waits until pending bytes are written, so the half body still goes out
        // before the close.
        socket->disconnectFromHost();
        return;
    case FaultAction::Trickle:
        responder.writeBody(QByteArray()); // ends the headers
        // Returns at once; the trickle object goes on sending from its own timer.
        ByteTrickle::start(socket, answer.body, fault.trickleMs);
        return;
    // The remaining actions have already shaped the answer, so it is sent whole.
    default:
        responder.writeBody(answer.body);
        return;
    }
}

} // namespace glimmerix::backend
