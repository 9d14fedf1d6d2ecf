/*
 * Fetches http and https addresses for receivers on one thread, answering from stored files where
 * the request allows it. A request passes through get() and submit(), then prepare(),
 * answerFromCache() and, if still open, startTransfer(). Whatever the route, it ends in
 * complete(), which judges and stores the body, tells the observers and emits finished().
 * Refusals, cache answers and cancellations reach it through a queued call, transfers through the
 * reply's own signals. A response stays in m_pending from submit() until complete(), and its
 * m_reply is set only while a transfer runs.
 */
#include "kivfw/kthttpmanager.h"

#include "cachelocation.h"
#include "ktutility/appdatapath.h"
#include "ktutility/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(lcKtHttp, "kivfw.http")

namespace {

// The limits and the observers are kept outside the manager, so they survive shutdown() and apply
// to the next manager too.
qint64 s_maxBodySize = 16 * 1024 * 1024;
int s_transferTimeoutMs = 30000;
constexpr int kMaxRedirects = 5;

// The observers of one kind, by the id their registration answered.
template <class Observer>
struct Observers
{
    QMap<int, Observer> byId;
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a later
    // observer.
    int lastId = 0;

    int add(Observer observer)
    {
        byId.insert(++lastId, std::move(observer));
        return lastId;
    }
    // Each is called on a copy: an observer may remove itself.
    template <class Seen>
    void notify(const Seen& seen) const
    {
        // An observer removed by an earlier one during this round is still called once more, and
        // one added now is first called in the next round.
        const QMap<int, Observer> current = byId;
        for (const Observer& observer : current)
            observer(seen);
    }
};

Observers<KTHttpManager::RequestObserver>& requestObservers()
{
    static Observers<KTHttpManager::RequestObserver> s_observers;
    return s_observers;
}

Observers<KTHttpManager::ResponseObserver>& responseObservers()
{
    static Observers<KTHttpManager::ResponseObserver> s_observers;
    return s_observers;
}

QPointer<KTHttpManager>& instancePointer()
{
    // The QPointer turns null when the manager is destroyed, by shutdown() or with the application
    // object, which lets instance() make a new one.
    static QPointer<KTHttpManager> s_instance;
    return s_instance;
}

// The receiver's method named by a slot string; accepts the SLOT()/SIGNAL() code
// prefix. Invalid when there is no such method or it cannot take (bool).
QMetaMethod completionMethod(const QObject* receiver, const char* slot)
{
    if (!slot)
        return QMetaMethod();
    QByteArray name(slot);
    // SLOT() puts '1' and SIGNAL() puts '2' before the signature, so "1onDone(bool)" is looked up
    // as "onDone(bool)". Normalizing then removes spaces, since indexOfMethod() compares exact
    // text.
    if (!name.isEmpty() && (name.at(0) == '1' || name.at(0) == '2'))
        name.remove(0, 1);
    const QByteArray normalized = QMetaObject::normalizedSignature(name.constData());
    const int index = receiver->metaObject()->indexOfMethod(normalized.constData());
    if (index < 0)
        return QMetaMethod();
    const QMetaMethod method = receiver->metaObject()->method(index);
    // A method may take fewer arguments than the signal: "onDone()" passes, "onDone(int)" does
    // not.
    if (!QMetaObject::checkConnectArgs(QMetaMethod::fromSignal(&KTHttpResponse::finished), method))
        return QMetaMethod();
    return method;
}

} // namespace

KTHttpManager::KTHttpManager(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

KTHttpManager::~KTHttpManager()
{
    // Nobody is notified at teardown; the responses go with their parent.
    for (KTHttpResponse* response : std::as_const(m_pending)) {
        if (response->m_reply) {
            // Disconnected first because abort() emits finished() at once, which would run
            // onReplyFinished() and a receiver's slot in the middle of the destruction.
            response->m_reply->disconnect(this);
            response->m_reply->abort();
        }
    }
}

void KTHttpManager::shutdown()
{
    // The destructor aborts the transfers; the responses and the network access go
    // with it as its children.
    delete instancePointer().data();
}

KTHttpManager* KTHttpManager::instance()
{
    QPointer<KTHttpManager>& pointer = instancePointer();
    // Without an application object nothing is created, but a later call tries again.
    if (!pointer && QCoreApplication::instance())
        pointer = new KTHttpManager(QCoreApplication::instance());
    return pointer.data();
}

KTHttpResponse* KTHttpManager::get(KTHttpRequest* request, QObject* receiver, const char* slot)
{
    // Ownership is taken before any check, so a refused request is freed as well. The response
    // keeps its own copy, so the original may go when this returns.
    std::unique_ptr<KTHttpRequest> owned(request);
    KTHttpManager* manager = instance();
    if (!manager || !owned) {
        qCWarning(lcKtHttp) << "no request or no application object";
        return nullptr;
    }
    if (QThread::currentThread() != manager->thread()) {
        qCWarning(lcKtHttp) << "called from a foreign thread; refused" << owned->url();
        return nullptr;
    }
    return manager->submit(owned.get(), receiver, slot);
}

KTHttpResponse* KTHttpManager::getCachedResponse(const QString& url, const QString& cacheFolder, QObject* receiver,
                                                 const char* slot, int cachePolicy)
{
    return get(new KTHttpRequest(url, cacheFolder, cachePolicy, false), receiver, slot);
}

KTHttpResponse* KTHttpManager::getNocachedResponse(const QString& url, const QString& tag, QObject* receiver,
                                                   const char* slot)
{
    auto* request = new KTHttpRequest(url, QString(), KTHttpRequest::NoCache, false);
    request->setTag(tag);
    return get(request, receiver, slot);
}

QString KTHttpManager::cacheFolderPath(const QString& cacheFolder)
{
    QString path;
    return kthttp::resolveCacheFolder(cacheFolder, &path) ? path : QString();
}

void KTHttpManager::cancel(KTHttpResponse* response)
{
    KTHttpManager* manager = instance();
    // Membership is tested before the response is read, so a pointer that has left m_pending is
    // not dereferenced. A second cancel of the same response does nothing.
    if (!manager || !response || !manager->m_pending.contains(response) || response->m_obsoleted)
        return;
    response->m_obsoleted = true;
    response->m_errorString = QStringLiteral("cancelled");
    if (response->m_reply) {
        // Aborting emits the reply's finished() at once; detach first so the
        // completion still arrives later, from the event loop.
        QNetworkReply* reply = response->m_reply;
        response->m_reply = nullptr;
        reply->disconnect(manager);
        reply->abort();
        reply->deleteLater();
    }
    manager->completeLater(response, false);
}

void KTHttpManager::cancelAll()
{
    KTHttpManager* manager = instance();
    if (!manager)
        return;
    // cancel() only queues the completion, so the responses stay in m_pending, and in
    // pendingCount(), until the event loop runs.
    const QSet<KTHttpResponse*> pending = manager->m_pending;
    for (KTHttpResponse* response : pending)
        cancel(response);
}

void KTHttpManager::setMaxBodySize(qint64 bytes)
{
    // Zero does not mean unlimited: every body that is not empty then fails. The limit is read as
    // data arrives, so a change also reaches running transfers.
    s_maxBodySize = bytes > 0 ? bytes : 0;
}

qint64 KTHttpManager::maxBodySize()
{
    return s_maxBodySize;
}

void KTHttpManager::setTransferTimeout(int ms)
{
    // Here zero does switch the limit off, as Qt treats a transfer timeout of 0 as none. Only
    // transfers started later see a change.
    s_transferTimeoutMs = ms > 0 ? ms : 0;
}

int KTHttpManager::addRequestObserver(RequestObserver observer)
{
    return requestObservers().add(std::move(observer));
}

void KTHttpManager::removeRequestObserver(int id)
{
    requestObservers().byId.remove(id);
}

int KTHttpManager::addResponseObserver(ResponseObserver observer)
{
    return responseObservers().add(std::move(observer));
}

void KTHttpManager::removeResponseObserver(int id)
{
    responseObservers().byId.remove(id);
}

KTHttpResponse* KTHttpManager::submit(KTHttpRequest* request, QObject* receiver, const char* slot)
{
    requestObservers().notify(*request);
    QMetaMethod method;
    // A null receiver is valid: the request runs and can fill the cache, with only the response
    // observers being told.
    if (receiver) {
        method = completionMethod(receiver, slot);
        if (!method.isValid()) {
            qCWarning(lcKtHttp) << "receiver" << receiver->metaObject()->className() << "has no slot"
                                << (slot ? slot : "(null)") << "taking (bool); request refused";
            return nullptr;
        }
    }

    auto* response = new KTHttpResponse(*request, this);
    m_pending.insert(response);
    if (receiver) {
        // Direct: the manager emits from the event loop and deletes the response
        // once the slot returned, which a queued call could not promise.
        connect(response, QMetaMethod::fromSignal(&KTHttpResponse::finished), receiver, method, Qt::DirectConnection);
    }

    // The order matters: prepare() sets the file path that answerFromCache() reads. When prepare()
    // answers false or answerFromCache() true, a completion is already queued and no transfer may
    // start.
    if (prepare(response) && !answerFromCache(response))
        startTransfer(response);
    return response;
}

bool KTHttpManager::prepare(KTHttpResponse* response)
{
    const KTHttpRequest& request = response->m_request;
    if (!KtUtility::system::isWebAddress(QUrl(request.url()))) {
        failLater(response, QStringLiteral("not an http or https address: %1").arg(request.url()));
        return false;
    }
    // Without storing there is no path to build, so m_cacheFilePath stays empty and the folder and
    // file name are not looked at.
    if (request.cachePolicy() == KTHttpRequest::NoCache)
        return true;
    if (request.cachePolicy() != KTHttpRequest::PreferCache) {
        failLater(response, QStringLiteral("unknown cache policy %1").arg(request.cachePolicy()));
        return false;
    }

    QString folderPath;
    if (!kthttp::resolveCacheFolder(request.cacheFolder(), &folderPath)) {
        failLater(response, QStringLiteral("cache folder refused: %1").arg(request.cacheFolder()));
        return false;
    }
    const QString fileName =
        request.hasCacheFileName() ? request.cacheFileName() : kthttp::fileNameFromUrl(QUrl(request.url()));
    if (!kthttp::isAcceptableCacheFileName(fileName)) {
        failLater(response, QStringLiteral("cache file name refused: \"%1\"").arg(fileName));
        return false;
    }
    response->m_cacheFilePath = folderPath + fileName;
    const QString link = KtUtility::AppDataPath::LinkBelowCachePath(response->m_cacheFilePath);
    if (!link.isEmpty()) {
        failLater(response, QStringLiteral("cache path passes through a symbolic link, not followed: %1").arg(link));
        return false;
    }
    return true;
}

bool KTHttpManager::answerFromCache(KTHttpResponse* response)
{
    const KTHttpRequest& request = response->m_request;
    // False means "fetch it", not failure; this holds for every early return here.
    if (request.cachePolicy() != KTHttpRequest::PreferCache || request.refresh())
        return false;
    const QFileInfo info(response->m_cacheFilePath);
    // A stored file above the current limit, perhaps written under a higher one, is not read into
    // memory but fetched again under that limit.
    if (!info.isFile() || info.size() > s_maxBodySize)
        return false;
    QFile file(response->m_cacheFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray body = file.readAll();
    // A stored file the caller would refuse is fetched again, and replaced.
    if (request.bodyCheck() && !request.bodyCheck()(body).isEmpty())
        return false;
    response->m_body = std::move(body);
    // Tells complete() to skip the body check, already made above, and not to write the file
    // again. The status code stays 0.
    response->m_fromCache = true;
    completeLater(response, true);
    return true;
}

void KTHttpManager::startTransfer(KTHttpResponse* response)
{
    QNetworkRequest request{QUrl(response->m_request.url())};
    request.setTransferTimeout(s_transferTimeoutMs);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Follows redirects from http to https but not back; a refused one ends with
    // InsecureRedirectError, which failureReason() puts into words.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = m_network->get(request);
    response->m_reply = reply;
    qCDebug(lcKtHttp) << "GET" << response->m_request.url();

    connect(reply, &QNetworkReply::metaDataChanged, this, [response] {
        // A declared length ends an oversized transfer before its body is loaded. Answers without
        // one are caught by the count in onReplyData().
        const QVariant length = response->m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > s_maxBodySize) {
            // Set before abort(), which emits finished() at once: onReplyFinished() reads the flag
            // inside that call, and m_reply is null when it returns.
            response->m_tooLarge = true;
            response->m_reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, response] { onReplyData(response); });
    connect(reply, &QNetworkReply::finished, this, [this, response] { onReplyFinished(response); });
    if (const int deadline = response->m_request.deadline(); deadline > 0) {
        // Ends with the reply: a transfer that completed in time cancels it.
        QTimer::singleShot(deadline, reply, [response, reply] {
            // The response was completed or cancelled, but its reply still waits for deletion.
            if (response->m_reply != reply)
                return;
            response->m_deadlineMissed = true;
            reply->abort();
        });
    }
}

void KTHttpManager::onReplyData(KTHttpResponse* response)
{
    QNetworkReply* reply = response->m_reply;
    // abort() leads back here through onReplyFinished(); the flags keep that inner call from
    // adding data to a body already given up.
    if (!reply || response->m_tooLarge || response->m_deadlineMissed)
        return;
    const QByteArray chunk = reply->readAll();
    // A body of exactly the limit is accepted. With 16777216 bytes allowed, 16777000 held and 300
    // arriving make 16777300, so the transfer ends.
    if (response->m_body.size() + chunk.size() > s_maxBodySize) {
        response->m_tooLarge = true;
        response->m_body.clear();
        reply->abort();
        return;
    }
    response->m_body += chunk;
}

void KTHttpManager::onReplyFinished(KTHttpResponse* response)
{
    QNetworkReply* reply = response->m_reply;
    if (!reply)
        return;
    // Collects bytes still unread when the reply finished. It must come before failureReason(),
    // since these last bytes can still set m_tooLarge.
    onReplyData(response);
    // Without an HTTP answer the attribute is absent and the status becomes 0.
    response->m_statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response->m_errorString = failureReason(*response, *reply);
    complete(response, response->m_errorString.isEmpty());
}

QString KTHttpManager::failureReason(const KTHttpResponse& response, const QNetworkReply& reply)
{
    const int status = response.m_statusCode;
    // The order decides the message. The manager's own aborts come first, because the reply would
    // only report a cancelled operation, possibly with status 200. Redirect errors come before the
    // status they carry, and the status before Qt's error text, which is also set for answers such
    // as 404.
    if (response.m_tooLarge)
        return QStringLiteral("body exceeds %1 bytes").arg(s_maxBodySize);
    if (response.m_deadlineMissed)
        return QStringLiteral("no complete answer within the deadline of %1 ms").arg(response.m_request.deadline());
    if (reply.error() == QNetworkReply::TooManyRedirectsError)
        return QStringLiteral("redirect loop: more than %1 redirects (last HTTP status %2)")
            .arg(kMaxRedirects)
            .arg(status);
    if (reply.error() == QNetworkReply::InsecureRedirectError)
        return QStringLiteral("redirect refused: from https to http (HTTP status %1)").arg(status);
    if (status >= 300 && status <= 399) {
        const QByteArray target = reply.rawHeader("Location");
        return target.isEmpty() ? QStringLiteral("redirect not followed: HTTP status %1 without a target").arg(status)
                                : QStringLiteral("redirect not followed: HTTP status %1 to %2")
                                      .arg(status)
                                      .arg(QString::fromLatin1(target));
    }
    // 204 passes, 404 fails, and 0 goes on to the network error below.
    if (status != 0 && (status < 200 || status > 299))
        return QStringLiteral("HTTP status %1").arg(status);
    // Reached without a status, or with a 2xx one whose transfer broke off, for example by
    // stalling.
    if (reply.error() != QNetworkReply::NoError)
        return reply.errorString();
    return QString();
}

bool KTHttpManager::storeBody(KTHttpResponse* response)
{
    const QString path = response->m_cacheFilePath;
    // Checked again here: a link may have been planted while the body was on its way.
    const QString link = KtUtility::AppDataPath::LinkBelowCachePath(path);
    if (!link.isEmpty()) {
        response->m_errorString =
            QStringLiteral("cache path passes through a symbolic link, not followed: %1").arg(link);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        response->m_errorString = QStringLiteral("cannot create the cache folder of %1").arg(path);
        return false;
    }
    QSaveFile file(path);
    // The old file is replaced only by commit(); if an earlier step fails, the temporary file is
    // dropped and a previously stored one stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(response->m_body) != response->m_body.size() || !file.commit()) {
        response->m_errorString = QStringLiteral("cannot store %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void KTHttpManager::failLater(KTHttpResponse* response, const QString& error)
{
    qCWarning(lcKtHttp).noquote() << error;
    response->m_errorString = error;
    // A refused request must not report a stored file through cacheFileName().
    response->m_cacheFilePath.clear();
    completeLater(response, false);
}

void KTHttpManager::completeLater(KTHttpResponse* response, bool success)
{
    // The response may be gone when the call runs, for example when a cache answer and a
    // cancellation were both queued. If the manager itself is destroyed, Qt drops the call.
    QPointer<KTHttpResponse> guard(response);
    QMetaObject::invokeMethod(
        this,
        [this, guard, success] {
            if (guard)
                complete(guard.data(), success);
        },
        Qt::QueuedConnection);
}

void KTHttpManager::complete(KTHttpResponse* response, bool success)
{
    // With two completions queued, the first one wins, which keeps finished() to one emission.
    if (response->m_finished)
        return;
    // A cache answer is queued before cancel() can mark the response; it must not
    // complete as a success once the response is obsolete.
    if (response->m_obsoleted)
        success = false;
    // Cleared before observers and the slot run, so nothing later takes the transfer for a live
    // one. The reply may be emitting the signal that led here, hence deleteLater().
    if (response->m_reply) {
        response->m_reply->disconnect(this);
        response->m_reply->deleteLater();
        response->m_reply = nullptr;
    }
    if (success && !response->m_fromCache && response->m_request.bodyCheck()) {
        const QString refusal = response->m_request.bodyCheck()(response->m_body);
        if (!refusal.isEmpty()) {
            response->m_errorString = QStringLiteral("body refused: %1").arg(refusal);
            success = false;
        }
    }
    // Stored only after the body check, so a refused body never replaces a good file. A failed
    // write turns the whole request into a failure.
    if (success && response->m_request.cachePolicy() == KTHttpRequest::PreferCache && !response->m_fromCache)
        success = storeBody(response);
    if (!success)
        qCDebug(lcKtHttp).noquote() << "failed:" << response->m_request.url() << response->m_errorString;

    // The final state is set and the response leaves m_pending before anyone is told, so a
    // cancel() from an observer or the slot has no effect.
    response->m_finished = true;
    response->m_success = success;
    m_pending.remove(response);

    responseObservers().notify(*response);
    // The slot may destroy the response, as shutdown() does along with the manager, so neither is
    // used after the emission unless the guard still holds.
    QPointer<KTHttpResponse> guard(response);
    Q_EMIT response->finished(success);
    if (guard)
        guard->deleteLater();
}
