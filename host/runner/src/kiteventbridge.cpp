/*
 * Turns what the host kit signals into events in the log. The constructor creates a KitSignals for
 * the kit and connects its signals through bridge, each to a plain function that builds a JSON
 * object from the signal's arguments. When a signal is emitted, that object goes straight to
 * EventLog::append. While the bridge exists, the kit's own keeping of log lines is off.
 */
#include "hostrunner/kiteventbridge.h"

#include "hostrunner/eventlog.h"
#include "jsonfields.h"

#include "hostkit/hostkit.h"
#include "hostkit/kitsignals.h"

#include "glimmerixwire/wirejson.h"

#include <QJsonDocument>

namespace {

// Two lower-case digits per byte: the bytes 0A FF become "0aff".
QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// The decoded message as glimmerix-wire decode prints it; {"error":...} when malformed.
QJsonValue decoded(const glimmerix::wire::DecodeResult& result)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result.json));
    // A decoder's own error object passes through here unchanged. The fallback is for text that
    // does not parse as a JSON object, so the result is an object in either case.
    if (document.isObject())
        return document.object();
    return QJsonObject{{QStringLiteral("error"), QStringLiteral("undecodable")}};
}

QJsonValue decodeReceived(std::uint32_t appId, const std::string& bytes)
{
    // Received bytes are decoded according to their connection, which is looked up from the app
    // id. With no connection for that id, the message is JSON null, which keeps it apart from a
    // malformed message with its "error" member.
    if (const auto conn = glimmerix::wire::connectionOfAppId(appId))
        return decoded(glimmerix::wire::decodeReceived(*conn, bytes));
    return QJsonValue::Null;
}

// One function per bridged signal: the event its arguments make.

QJsonObject logEvent(const KtLog::LogLine& line)
{
    return {{QStringLiteral("event"), QStringLiteral("log")},
            {QStringLiteral("level"), line.level},
            {QStringLiteral("module"), line.module},
            {QStringLiteral("tag"), line.tag},
            {QStringLiteral("text"), line.text}};
}

// Carries the raw bytes as hex next to the decoded message, so a frame that cannot be decoded can
// still be compared. Sent frames are decoded from the bytes alone, without the app id.
QJsonObject frameSentEvent(quint32 appId, quint32 connectionId, const QByteArray& bytes, bool written)
{
    return {{QStringLiteral("event"), QStringLiteral("frame")},
            {QStringLiteral("appId"), static_cast<double>(appId)},
            {QStringLiteral("conn"), static_cast<double>(connectionId)},
            {QStringLiteral("written"), written},
            {QStringLiteral("message"), decoded(glimmerix::wire::decodeSent(bytes.toStdString()))},
            {QStringLiteral("hex"), hex(bytes)}};
}

QJsonObject frameReceivedEvent(quint32 appId, quint32 connectionId, const QByteArray& bytes, bool injected)
{
    // The 32-bit ids are cast to double because that is JSON's number type; a double holds each
    // such value exactly. Unlike "frame", this event has no "hex" member.
    return {{QStringLiteral("event"), QStringLiteral("frameIn")},
            {QStringLiteral("appId"), static_cast<double>(appId)},
            {QStringLiteral("conn"), static_cast<double>(connectionId)},
            {QStringLiteral("injected"), injected},
            {QStringLiteral("message"), decodeReceived(appId, bytes.toStdString())}};
}

QJsonObject connectionEvent(ServiceConnectionHub::EventKind kind, quint32 appId, quint32 connectionId,
                            const QString& detail)
{
    QJsonObject line{{QStringLiteral("event"), QStringLiteral("connection")},
                     {QStringLiteral("state"), ServiceConnectionHub::eventKindName(kind)},
                     {QStringLiteral("appId"), static_cast<double>(appId)}};
    // Left out, not written as a special number, when the event belongs to no connection. A
    // pattern can then test for it with {"missing": true}.
    if (connectionId != HostServiceConnection::kNoConnection)
        line.insert(QStringLiteral("conn"), static_cast<double>(connectionId));
    if (!detail.isEmpty())
        line.insert(QStringLiteral("detail"), detail);
    return line;
}

QJsonObject httpEvent(const KTHttpRequest& request)
{
    QJsonObject line{{QStringLiteral("event"), QStringLiteral("http")},
                     {QStringLiteral("url"), request.url()},
                     {QStringLiteral("cachePolicy"), request.cachePolicy()}};
    // An empty folder or tag is omitted, so a pattern that names either member matches only
    // requests that set it.
    if (!request.cacheFolder().isEmpty())
        line.insert(QStringLiteral("cacheFolder"), request.cacheFolder());
    if (!request.tag().isEmpty())
        line.insert(QStringLiteral("tag"), request.tag());
    return line;
}

QJsonObject openUrlEvent(const QString& url, bool accepted)
{
    return {{QStringLiteral("event"), QStringLiteral("openUrl")},
            {QStringLiteral("url"), url},
            {QStringLiteral("accepted"), accepted}};
}

QJsonObject reportEvent(const HostMainFrameService::Report& report)
{
    return {{QStringLiteral("event"), QStringLiteral("report")},
            {QStringLiteral("kind"), static_cast<double>(report.kind)},
            {QStringLiteral("tag"), QString::fromStdWString(report.tag)},
            {QStringLiteral("category"), static_cast<double>(report.category)},
            {QStringLiteral("hex"), hex(report.bytes)}};
}

// The ids are written in ascending order. This matters because EventLog::matches compares arrays
// element by element, so a pattern must list them ascending as well.
QJsonObject repaintEvent(IndicatorView view, const QString& handlerClass, const QSet<UID_T>& uids)
{
    return {{QStringLiteral("event"), QStringLiteral("repaint")},
            {QStringLiteral("view"), indicatorViewName(view)},
            {QStringLiteral("handler"), handlerClass},
            {QStringLiteral("uids"), jsonfields::fromUids(uids)}};
}

QJsonObject buddyRequestEvent(UID_T uid)
{
    // An id of 2^53 or more appears as decimal text, so a pattern for it needs a string, not a
    // number.
    return {{QStringLiteral("event"), QStringLiteral("buddyRequest")},
            {QStringLiteral("uid"), jsonfields::fromUid(uid)}};
}

QJsonObject ticketRequestEvent(quint32 cookie, const QString& ticket)
{
    return {{QStringLiteral("event"), QStringLiteral("ticketRequest")},
            {QStringLiteral("cookie"), static_cast<double>(cookie)},
            {QStringLiteral("ticket"), ticket}};
}

// Appends the event of each emission of signal to out.
template <typename... Args>
void bridge(KitSignals* seen, EventLog* out, void (KitSignals::*signal)(Args...), QJsonObject (*event)(Args...))
{
    // Args is deduced from both the signal and the function, so a function whose parameters differ
    // from the signal's does not compile. The lambda holds the log by plain pointer, so the log
    // must outlive the KitSignals object. That object is also the connection's context, so the
    // connection ends with it.
    QObject::connect(seen, signal, seen, [out, event](Args... arguments) { out->append(event(arguments...)); });
}

} // namespace

KitEventBridge::KitEventBridge(HostKit& kit, EventLog& log)
    : m_kit(kit)
    , m_signals(std::make_unique<KitSignals>(kit))
{
    // The lines become events; the kit keeping them as well would only grow.
    kit.logs().setKeeping(false);
    // Owned by m_signals, so the connections made here last as long as the bridge.
    KitSignals* seen = m_signals.get();
    bridge(seen, &log, &KitSignals::logLine, &logEvent);
    bridge(seen, &log, &KitSignals::frameSent, &frameSentEvent);
    bridge(seen, &log, &KitSignals::frameReceived, &frameReceivedEvent);
    bridge(seen, &log, &KitSignals::connectionChanged, &connectionEvent);
    bridge(seen, &log, &KitSignals::httpRequested, &httpEvent);
    bridge(seen, &log, &KitSignals::linkOpened, &openUrlEvent);
    bridge(seen, &log, &KitSignals::reportSent, &reportEvent);
    bridge(seen, &log, &KitSignals::repaintRequested, &repaintEvent);
    bridge(seen, &log, &KitSignals::buddyRequested, &buddyRequestEvent);
    bridge(seen, &log, &KitSignals::ticketRequested, &ticketRequestEvent);
}

KitEventBridge::~KitEventBridge()
{
    // Sets keeping to true whatever it was before the bridge was made; the earlier setting is not
    // remembered.
    m_kit.logs().setKeeping(true);
}
