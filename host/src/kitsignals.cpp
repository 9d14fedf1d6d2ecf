/*
 * Turns the kit's observer callbacks into Qt signals, so a window can connect to logs, frames,
 * HTTP traffic, links, reports, repaints, user requests and tickets in one place. The constructor
 * installs the callbacks and the destructor takes them out again. The callbacks emit directly, in
 * the middle of the call that reports the event. The kit is held by reference and must outlive
 * this object.
 */
#include "hostkit/kitsignals.h"

#include "hostkit/hostkit.h"

#include "kivfw/kthttpmanager.h"

KitSignals::KitSignals(HostKit& kit, QObject* parent)
    : QObject(parent)
    , m_kit(kit)
{
    kit.logs().setLineObserver([this](const KtLog::LogLine& line) { Q_EMIT logLine(line); });

    ServiceConnectionHub& connections = kit.serviceConnections();
    connections.setSentObserver([this](const ServiceConnectionHub::SentFrame& frame) {
        // Frame bytes are binary; fromStdString copies by length, so zero bytes inside a frame
        // survive.
        Q_EMIT frameSent(frame.appId, frame.connectionId, QByteArray::fromStdString(frame.bytes), frame.written);
    });
    connections.setReceivedObserver([this](const ServiceConnectionHub::ReceivedFrame& frame) {
        Q_EMIT frameReceived(frame.appId, frame.connectionId, QByteArray::fromStdString(frame.bytes), frame.injected);
    });
    connections.setEventObserver([this](const ServiceConnectionHub::Event& event) {
        Q_EMIT connectionChanged(event.kind, event.appId, event.connectionId, event.detail);
    });

    // The HTTP manager's observers are process-wide and known by id; the ids are kept for the
    // destructor.
    m_httpRequestObserver =
        KTHttpManager::addRequestObserver([this](const KTHttpRequest& request) { Q_EMIT httpRequested(request); });
    m_httpResponseObserver = KTHttpManager::addResponseObserver([this](const KTHttpResponse& response) {
        Q_EMIT httpFinished(response.url(), response.statusCode(), response.isSuccess(), response.errorString());
    });

    kit.setOpenUrlObserver([this](const QString& url, bool accepted) { Q_EMIT linkOpened(url, accepted); });
    kit.mainFrameService().setReportObserver(
        [this](const HostMainFrameService::Report& report) { Q_EMIT reportSent(report); });
    kit.channelService().indicators().setRepaintObserver([this](const HostIndicatorRegistry::Repaint& repaint) {
        Q_EMIT repaintRequested(repaint.view, repaint.handlerClass, repaint.uids);
    });
    kit.buddyList().setRequestObserver([this](UID_T uid) { Q_EMIT buddyRequested(uid); });
    kit.componentLevelService().setTicketObserver(
        [this](std::uint32_t cookie, const QString& ticket) { Q_EMIT ticketRequested(cookie, ticket); });
}

KitSignals::~KitSignals()
{
    // The callbacks capture this, so none may stay installed: an event after destruction would
    // emit on a dead object. An observer added here must also be removed here.
    m_kit.logs().setLineObserver(nullptr);
    ServiceConnectionHub& connections = m_kit.serviceConnections();
    connections.setSentObserver(nullptr);
    connections.setReceivedObserver(nullptr);
    connections.setEventObserver(nullptr);
    KTHttpManager::removeRequestObserver(m_httpRequestObserver);
    KTHttpManager::removeResponseObserver(m_httpResponseObserver);
    m_kit.setOpenUrlObserver(nullptr);
    m_kit.mainFrameService().setReportObserver(nullptr);
    m_kit.channelService().indicators().setRepaintObserver(nullptr);
    m_kit.buddyList().setRequestObserver(nullptr);
    m_kit.componentLevelService().setTicketObserver(nullptr);
}
