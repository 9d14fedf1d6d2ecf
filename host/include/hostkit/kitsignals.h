#pragma once

#include "hostkit/indicatorregistry.h"
#include "hostkit/serviceconnection.h"
#include "hostkit/services.h"

#include "ktbase/logsink.h"

#include "kivfw/kthttprequest.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

class HostKit;

// What the kit observes, as Qt signals: log lines, frames sent and received,
// connection changes, HTTP requests and their completions, opened pages, data
// reports, repaint requests, buddy and ticket requests. It takes the kit's observers
// while it lives; the signals come synchronously, inside the observed call.
class KitSignals : public QObject
{
    Q_OBJECT
public:
    explicit KitSignals(HostKit& kit, QObject* parent = nullptr);
    ~KitSignals() override;
    KitSignals(const KitSignals&) = delete;
    KitSignals& operator=(const KitSignals&) = delete;

Q_SIGNALS:
    void logLine(const KtLog::LogLine& line);
    // bytes: the packed envelope, without the frame length.
    void frameSent(quint32 appId, quint32 connectionId, const QByteArray& bytes, bool written);
    void frameReceived(quint32 appId, quint32 connectionId, const QByteArray& bytes, bool injected);
    void connectionChanged(ServiceConnectionHub::EventKind kind, quint32 appId, quint32 connectionId,
                           const QString& detail);
    void httpRequested(const KTHttpRequest& request);
    // status 0: no HTTP answer arrived (refused, unreachable, dropped).
    void httpFinished(const QString& url, int status, bool success, const QString& error);
    void linkOpened(const QString& url, bool accepted);
    void reportSent(const HostMainFrameService::Report& report);
    void repaintRequested(IndicatorView view, const QString& handlerClass, const QSet<UID_T>& uids);
    void buddyRequested(UID_T uid);
    void ticketRequested(quint32 cookie, const QString& ticket);

private:
    HostKit& m_kit;
    int m_httpRequestObserver = 0;
    int m_httpResponseObserver = 0;
};
