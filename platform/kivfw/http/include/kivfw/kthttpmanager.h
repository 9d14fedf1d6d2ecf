#pragma once

#include "kivfw/kthttpglobal.h"
#include "kivfw/kthttprequest.h"
#include "kivfw/kthttpresponse.h"

#include <QObject>
#include <QSet>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Process-wide HTTP facility. Every request answers a KTHttpResponse at once and
// later (from the event loop, never inside the call) invokes the receiver's slot
// exactly once with the success flag; the response is the slot's sender().
// The slot is given by name: "onDone(bool)", SLOT(onDone(bool)) or "onDone()".
// Everything runs on the thread that owns the manager (the GUI thread).
//
// A request fails (slot invoked with false) when the URL is not http or https,
// the cache folder is absolute or climbs out with "..", the cache file name is
// refused, the stored file's path passes through a symbolic link below the cache
// path, the HTTP status is not 2xx (a redirect loop, a refused or an unfollowed
// redirect say so), the body exceeds maxBodySize() or is refused by the request's
// body check, the transfer stalls or misses the request's deadline, or the file
// cannot be stored; errorString() says which. Stored files are written to a
// temporary file and renamed, so a reader never sees half a picture.
class KTHTTP_EXPORT KTHttpManager : public QObject
{
    Q_OBJECT
public:
    // Created on first use, as a child of the application object. Null without one.
    static KTHttpManager* instance();

    // The shut-down phase of the framework: aborts every transfer without invoking any
    // slot, deletes the pending responses and destroys the manager with its network
    // access (and the network thread that goes with it) now. The host and every
    // program that used the manager call it before the application object goes, whose
    // destructor would otherwise tear the manager down while that thread still delivers
    // events. A later request makes a new manager.
    static void shutdown();

    // Answers null (and invokes nothing) when the receiver is given but has no
    // such slot, or when called from a thread other than the manager's.
    static KTHttpResponse* get(KTHttpRequest* request, QObject* receiver, const char* slot);
    // File name from the URL's last path segment.
    static KTHttpResponse* getCachedResponse(const QString& url, const QString& cacheFolder, QObject* receiver,
                                             const char* slot, int cachePolicy = KTHttpRequest::PreferCache);
    // Body in memory only; the tag is handed back by KTHttpResponse::tag().
    static KTHttpResponse* getNocachedResponse(const QString& url, const QString& tag, QObject* receiver,
                                               const char* slot);

    // The absolute folder a cache folder name maps to (ending with '/'), the same
    // one the manager stores files in: the cache path joined with the folder, a
    // backslash in the name being a separator. Empty when the name is refused.
    static QString cacheFolderPath(const QString& cacheFolder);

    // Marks the response obsolete, aborts its transfer and completes it with false.
    static void cancel(KTHttpResponse* response);
    static void cancelAll();

    // Bound on a body (bytes); larger answers fail. Default 16 MiB.
    static void setMaxBodySize(qint64 bytes);
    static qint64 maxBodySize();
    // A transfer that stalls this long (ms) fails. Default 30 s.
    static void setTransferTimeout(int ms);

    // Sees every request as it is submitted, before it is checked or fetched (the host
    // kit's scenario log). Answers an id for removeRequestObserver.
    using RequestObserver = std::function<void(const KTHttpRequest&)>;
    static int addRequestObserver(RequestObserver observer);
    static void removeRequestObserver(int id);
    // Sees every response as it completes, just before its receiver's slot (status,
    // success, error). Answers an id for removeResponseObserver.
    using ResponseObserver = std::function<void(const KTHttpResponse&)>;
    static int addResponseObserver(ResponseObserver observer);
    static void removeResponseObserver(int id);

    int pendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    explicit KTHttpManager(QObject* parent);
    ~KTHttpManager() override;

    KTHttpResponse* submit(KTHttpRequest* request, QObject* receiver, const char* slot);
    bool prepare(KTHttpResponse* response);
    bool answerFromCache(KTHttpResponse* response);
    void startTransfer(KTHttpResponse* response);
    void onReplyData(KTHttpResponse* response);
    void onReplyFinished(KTHttpResponse* response);
    // Why a finished transfer failed, in words; empty when it succeeded.
    static QString failureReason(const KTHttpResponse& response, const QNetworkReply& reply);
    bool storeBody(KTHttpResponse* response);
    void failLater(KTHttpResponse* response, const QString& error);
    void completeLater(KTHttpResponse* response, bool success);
    void complete(KTHttpResponse* response, bool success);

    QNetworkAccessManager* m_network;
    QSet<KTHttpResponse*> m_pending;
};
