#include "hostrunner/kiteventbridge.h"

#include "hostrunner/eventlog.h"
#include "jsonfields.h"

#include "hostkit/hostkit.h"
#include "hostkit/kitsignals.h"

#include "glimmerixwire/wirejson.h"

#include <QJsonDocument>

namespace {

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// The decoded message as glimmerix-wire decode prints it; {"error":...} when malformed.
QJsonValue decoded(const glimmerix::wire::DecodeResult& result)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result.json));
    if (document.isObject())
        return document.object();
    return QJsonObject{{QStringLiteral("error"), QStringLiteral("undecodable")}};
}

QJsonValue decodeReceived(std::uint32_t appId, const std::string& bytes)
{
    if (const auto conn = glimmerix::wire::connectionOfAppId(appId))
        return decoded(glimmerix::wire::decodeReceived(*conn, bytes));
    return QJsonValue::Null;
}

} // namespace

KitEventBridge::KitEventBridge(HostKit& kit, EventLog& log)
    : m_kit(kit)
    , m_signals(std::make_unique<KitSignals>(kit))
{
    EventLog* out = &log;
    // The lines become events; the kit keeping them as well would only grow.
    kit.logs().setKeeping(false);
    KitSignals* seen = m_signals.get();
    QObject::connect(seen, &KitSignals::logLine, seen, [out](const KtLog::LogLine& line) {
        out->append({{QStringLiteral("event"), QStringLiteral("log")},
                     {QStringLiteral("level"), line.level},
                     {QStringLiteral("module"), line.module},
                     {QStringLiteral("tag"), line.tag},
                     {QStringLiteral("text"), line.text}});
    });
    QObject::connect(seen, &KitSignals::frameSent, seen,
                     [out](quint32 appId, quint32 connectionId, const QByteArray& bytes, bool written) {
                         out->append(
                             {{QStringLiteral("event"), QStringLiteral("frame")},
                              {QStringLiteral("appId"), static_cast<double>(appId)},
                              {QStringLiteral("conn"), static_cast<double>(connectionId)},
                              {QStringLiteral("written"), written},
                              {QStringLiteral("message"), decoded(glimmerix::wire::decodeSent(bytes.toStdString()))},
                              {QStringLiteral("hex"), hex(bytes)}});
                     });
    QObject::connect(seen, &KitSignals::frameReceived, seen,
                     [out](quint32 appId, quint32 connectionId, const QByteArray& bytes, bool injected) {
                         out->append({{QStringLiteral("event"), QStringLiteral("frameIn")},
                                      {QStringLiteral("appId"), static_cast<double>(appId)},
                                      {QStringLiteral("conn"), static_cast<double>(connectionId)},
                                      {QStringLiteral("injected"), injected},
                                      {QStringLiteral("message"), decodeReceived(appId, bytes.toStdString())}});
                     });
    QObject::connect(seen, &KitSignals::connectionChanged, seen,
                     [out](ServiceConnectionHub::EventKind kind, quint32 appId, quint32 connectionId,
                           const QString& detail) {
                         QJsonObject line{{QStringLiteral("event"), QStringLiteral("connection")},
                                          {QStringLiteral("state"), ServiceConnectionHub::eventKindName(kind)},
                                          {QStringLiteral("appId"), static_cast<double>(appId)}};
                         if (connectionId != HostServiceConnection::kNoConnection)
                             line.insert(QStringLiteral("conn"), static_cast<double>(connectionId));
                         if (!detail.isEmpty())
                             line.insert(QStringLiteral("detail"), detail);
                         out->append(line);
                     });
    QObject::connect(seen, &KitSignals::httpRequested, seen, [out](const KTHttpRequest& request) {
        QJsonObject line{{QStringLiteral("event"), QStringLiteral("http")},
                         {QStringLiteral("url"), request.url()},
                         {QStringLiteral("cachePolicy"), request.cachePolicy()}};
        if (!request.cacheFolder().isEmpty())
            line.insert(QStringLiteral("cacheFolder"), request.cacheFolder());
        if (!request.tag().isEmpty())
            line.insert(QStringLiteral("tag"), request.tag());
        out->append(line);
    });
    QObject::connect(seen, &KitSignals::linkOpened, seen, [out](const QString& url, bool accepted) {
        out->append({{QStringLiteral("event"), QStringLiteral("openUrl")},
                     {QStringLiteral("url"), url},
                     {QStringLiteral("accepted"), accepted}});
    });
    QObject::connect(seen, &KitSignals::reportSent, seen, [out](const HostMainFrameService::Report& report) {
        out->append({{QStringLiteral("event"), QStringLiteral("report")},
                     {QStringLiteral("kind"), static_cast<double>(report.kind)},
                     {QStringLiteral("tag"), QString::fromStdWString(report.tag)},
                     {QStringLiteral("category"), static_cast<double>(report.category)},
                     {QStringLiteral("hex"), hex(report.bytes)}});
    });
    QObject::connect(seen, &KitSignals::repaintRequested, seen,
                     [out](IndicatorView view, const QString& handlerClass, const QSet<UID_T>& uids) {
                         out->append({{QStringLiteral("event"), QStringLiteral("repaint")},
                                      {QStringLiteral("view"), indicatorViewName(view)},
                                      {QStringLiteral("handler"), handlerClass},
                                      {QStringLiteral("uids"), jsonfields::fromUids(uids)}});
                     });
    QObject::connect(seen, &KitSignals::buddyRequested, seen, [out](UID_T uid) {
        out->append({{QStringLiteral("event"), QStringLiteral("buddyRequest")},
                     {QStringLiteral("uid"), jsonfields::fromUid(uid)}});
    });
    QObject::connect(seen, &KitSignals::ticketRequested, seen, [out](quint32 cookie, const QString& ticket) {
        out->append({{QStringLiteral("event"), QStringLiteral("ticketRequest")},
                     {QStringLiteral("cookie"), static_cast<double>(cookie)},
                     {QStringLiteral("ticket"), ticket}});
    });
}

KitEventBridge::~KitEventBridge()
{
    m_kit.logs().setKeeping(true);
}
