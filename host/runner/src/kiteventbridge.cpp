#include "hostrunner/kiteventbridge.h"

#include "hostrunner/eventlog.h"
#include "jsonfields.h"

#include "hostkit/hostkit.h"

#include "glimmerixwire/wirejson.h"
#include "kivfw/kthttpmanager.h"
#include "protocol/messagenumbers.h"

#include <QJsonDocument>

namespace {

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString hex(const std::string& bytes)
{
    return hex(QByteArray::fromStdString(bytes));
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
    if (appId == sox::kAppId)
        return decoded(glimmerix::wire::decodeReceived(sox::ServiceConnection::AppId, bytes));
    if (appId == sox::kAppIdEnt)
        return decoded(glimmerix::wire::decodeReceived(sox::ServiceConnection::AppIdEnt, bytes));
    return QJsonValue::Null;
}

} // namespace

KitEventBridge::KitEventBridge(HostKit& kit, EventLog& log) : m_kit(kit), m_log(log)
{
    EventLog* out = &m_log;
    kit.logs().setLineObserver([out](const KtLog::LogLine& line) {
        out->append({{QStringLiteral("event"), QStringLiteral("log")},
                     {QStringLiteral("level"), line.level},
                     {QStringLiteral("module"), line.module},
                     {QStringLiteral("tag"), line.tag},
                     {QStringLiteral("text"), line.text}});
    });

    ServiceConnectionHub& connections = kit.serviceConnections();
    connections.setSentObserver([out](const ServiceConnectionHub::SentFrame& frame) {
        out->append({{QStringLiteral("event"), QStringLiteral("frame")},
                     {QStringLiteral("appId"), static_cast<double>(frame.appId)},
                     {QStringLiteral("conn"), static_cast<double>(frame.connectionId)},
                     {QStringLiteral("written"), frame.written},
                     {QStringLiteral("message"), decoded(glimmerix::wire::decodeSent(frame.bytes))},
                     {QStringLiteral("hex"), hex(frame.bytes)}});
    });
    connections.setReceivedObserver([out](const ServiceConnectionHub::ReceivedFrame& frame) {
        out->append({{QStringLiteral("event"), QStringLiteral("frameIn")},
                     {QStringLiteral("appId"), static_cast<double>(frame.appId)},
                     {QStringLiteral("conn"), static_cast<double>(frame.connectionId)},
                     {QStringLiteral("injected"), frame.injected},
                     {QStringLiteral("message"), decodeReceived(frame.appId, frame.bytes)}});
    });
    connections.setEventObserver([out](const ServiceConnectionHub::Event& event) {
        QJsonObject line{{QStringLiteral("event"), QStringLiteral("connection")},
                         {QStringLiteral("state"), ServiceConnectionHub::eventKindName(event.kind)},
                         {QStringLiteral("appId"), static_cast<double>(event.appId)}};
        if (event.kind != ServiceConnectionHub::EventKind::Refused)
            line.insert(QStringLiteral("conn"), static_cast<double>(event.connectionId));
        if (!event.detail.isEmpty())
            line.insert(QStringLiteral("detail"), event.detail);
        out->append(line);
    });

    m_httpObserver = KTHttpManager::addRequestObserver([out](const KTHttpRequest& request) {
        QJsonObject line{{QStringLiteral("event"), QStringLiteral("http")},
                         {QStringLiteral("url"), request.url()},
                         {QStringLiteral("cachePolicy"), request.cachePolicy()}};
        if (!request.cacheFolder().isEmpty())
            line.insert(QStringLiteral("cacheFolder"), request.cacheFolder());
        if (!request.tag().isEmpty())
            line.insert(QStringLiteral("tag"), request.tag());
        out->append(line);
    });

    kit.setOpenUrlObserver([out](const QString& url, bool accepted) {
        out->append({{QStringLiteral("event"), QStringLiteral("openUrl")},
                     {QStringLiteral("url"), url},
                     {QStringLiteral("accepted"), accepted}});
    });

    kit.mainFrameService().setReportObserver([out](const HostMainFrameService::Report& report) {
        out->append({{QStringLiteral("event"), QStringLiteral("report")},
                     {QStringLiteral("kind"), static_cast<double>(report.kind)},
                     {QStringLiteral("tag"), QString::fromStdWString(report.tag)},
                     {QStringLiteral("category"), static_cast<double>(report.category)},
                     {QStringLiteral("hex"), hex(report.bytes)}});
    });

    kit.channelService().indicators().setRepaintObserver([out](const HostIndicatorRegistry::Repaint& repaint) {
        out->append({{QStringLiteral("event"), QStringLiteral("repaint")},
                     {QStringLiteral("view"), indicatorViewName(repaint.view)},
                     {QStringLiteral("handler"), repaint.handlerClass},
                     {QStringLiteral("uids"), jsonfields::fromUids(repaint.uids)}});
    });

    kit.buddyList().setRequestObserver([out](UID_T uid) {
        out->append({{QStringLiteral("event"), QStringLiteral("buddyRequest")},
                     {QStringLiteral("uid"), jsonfields::fromUid(uid)}});
    });
    kit.componentLevelService().setTicketObserver([out](std::uint32_t cookie, const QString& ticket) {
        out->append({{QStringLiteral("event"), QStringLiteral("ticketRequest")},
                     {QStringLiteral("cookie"), static_cast<double>(cookie)},
                     {QStringLiteral("ticket"), ticket}});
    });
}

KitEventBridge::~KitEventBridge()
{
    m_kit.logs().setLineObserver(nullptr);
    ServiceConnectionHub& connections = m_kit.serviceConnections();
    connections.setSentObserver(nullptr);
    connections.setReceivedObserver(nullptr);
    connections.setEventObserver(nullptr);
    KTHttpManager::removeRequestObserver(m_httpObserver);
    m_kit.setOpenUrlObserver(nullptr);
    m_kit.mainFrameService().setReportObserver(nullptr);
    m_kit.channelService().indicators().setRepaintObserver(nullptr);
    m_kit.buddyList().setRequestObserver(nullptr);
    m_kit.componentLevelService().setTicketObserver(nullptr);
}
