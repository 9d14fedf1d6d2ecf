#pragma once

#include "kivfw/kthttpglobal.h"
#include "kivfw/kthttprequest.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

// The answer to one request. Created and owned by KTHttpManager; it is the sender
// of the completion slot and is deleted (deleteLater) right after that slot
// returned, so a receiver that keeps the pointer past its slot must hold it in a
// QPointer. Receivers never delete it themselves.
class KTHTTP_EXPORT KTHttpResponse : public QObject
{
    Q_OBJECT
public:
    ~KTHttpResponse() override;

    bool isFinished() const { return m_finished; }
    bool isSuccess() const { return m_success; }
    // True once the manager was told to cancel the request before it completed
    // (KTHttpManager::cancel/cancelAll). Such a response completes with success
    // false, so a successful completion is never obsolete.
    bool isObsoleted() const { return m_obsoleted; }
    // Answered from the stored file without network traffic.
    bool isFromCache() const { return m_fromCache; }

    QString url() const { return m_request.url(); }
    QString tag() const { return m_request.tag(); }
    // The HTTP status, 0 when no HTTP answer arrived.
    int statusCode() const { return m_statusCode; }
    QString errorString() const { return m_errorString; }
    // Full path of the stored file; empty for NoCache requests and for requests
    // whose folder or file name was refused.
    QString cacheFileName() const { return m_cacheFilePath; }
    // The body; does not consume it (every call answers all of it).
    QByteArray readAll() const { return m_body; }

Q_SIGNALS:
    void finished(bool success);

private:
    friend class KTHttpManager;
    KTHttpResponse(const KTHttpRequest& request, QObject* parent);

    KTHttpRequest m_request;
    QString m_cacheFilePath;
    QByteArray m_body;
    QString m_errorString;
    QNetworkReply* m_reply = nullptr;
    int m_statusCode = 0;
    bool m_finished = false;
    bool m_success = false;
    bool m_obsoleted = false;
    bool m_fromCache = false;
    bool m_tooLarge = false;
    bool m_deadlineMissed = false;
};
