/*
 * Downloads the card's pictures one after another and holds the helpers that name, request, check
 * and delete picture files. getImgPath queues an item and starts the queue when it is idle;
 * _downloadFile requests the head, and onFileDownloadDone signals or drops it and moves on to the
 * next. m_queue keeps the order and m_queued answers whether an item is waiting, so the two must
 * change together. m_busy stays true across consecutive downloads and turns false when the queue
 * runs empty or is abandoned.
 */
#include "commondownload.h"

#include "entprotocol.h"
#include "logstream.h"
#include "modulemgr.h"
#include "networksettings.h"

#include "kivfw/kthttpmanager.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

CommonDownload* s_commonDownload = nullptr;

constexpr int kReadableNameLength = 32;
// 128 bits of the digest: no two addresses a server can choose share a name.
constexpr int kDigestBytes = 16;

} // namespace

CommonDownload* CommonDownload::instance()
{
    if (!s_commonDownload)
        s_commonDownload = new CommonDownload;
    return s_commonDownload;
}

void CommonDownload::destroyInstance()
{
    delete s_commonDownload;
    // Null again, so that a later instance() creates a new downloader instead of returning a
    // deleted one.
    s_commonDownload = nullptr;
}

CommonDownload::CommonDownload()
    : QObject(nullptr)
{
}

CommonDownload::~CommonDownload()
{
    // The unload: a picture still on its way must not land in the folder afterwards.
    abandonAll();
}

void CommonDownload::abandonAll()
{
    glimmerix::abandonDownload(m_pResponse.data(), this);
    m_pResponse = nullptr;
    const auto abandoned = m_queue.size();
    m_queue.clear();
    m_queued.clear();
    // Idle again, so that the next getImgPath starts a download instead of only queueing behind
    // one that no longer exists.
    m_busy = false;
    if (abandoned > 0)
        GLOG(kLogInfo, "CommonDownload::abandonAll") << "abandoned " << static_cast<int>(abandoned) << " pictures";
}

QString CommonDownload::getImgPath(quint32 uid, const QString& key, const QString& url)
{
    if (url.isEmpty())
        return QString();
    const DownloadItem item{uid, key, url, QString()};
    // The same user, key and address asked for twice stay one entry, because the comparison leaves
    // out the path. The second call starts nothing.
    if (m_queued.contains(item)) {
        // Only the first item can hold a path: the one being signalled as done.
        return m_queue.first() == item ? m_queue.first().path : QString();
    }
    m_queue.append(item);
    m_queued.insert(item);
    if (!m_busy) {
        // Busy first: a download refused at once leaves it cleared again.
        m_busy = true;
        _downloadFile();
        GLOG(kLogInfo, "CommonDownload::getImgPath") << "begin download";
    }
    // Empty even when the download has just started: the path comes later with downloadDoneSig.
    return QString();
}

void CommonDownload::_downloadFile()
{
    // The head stays in the queue while it downloads, so that onFileDownloadDone can compare the
    // finished file with it. Only a refusal drops it here.
    m_pResponse = glimmerix::startNextPicture(
        this, "onFileDownloadDone(bool)",
        [this]() -> std::optional<QString> {
            if (m_queue.isEmpty())
                return std::nullopt;
            const DownloadItem& item = m_queue.first();
            GLOG(kLogInfo, "CommonDownload::_downloadFile")
                << "download file url = " << item.url << " key = " << item.key << " id " << item.uid;
            return item.url;
        },
        [this](const QString& url) {
            GLOG(kLogInfo, "CommonDownload::onFileDownloadDone") << "download failed";
            GLOG(kLogWarn, "CommonDownload::onFileDownloadDone")
                << "download failed: " << url << ": refused by the HTTP manager";
            dropFirst();
        });
    // m_busy stays true while a response is under way; its completion calls this method again for
    // the next item.
    if (m_pResponse)
        return;
    m_busy = false;
    GLOG(kLogInfo, "CommonDownload::_downloadFile") << "download list is null end download";
}

void CommonDownload::dropFirst()
{
    if (m_queue.isEmpty())
        return;
    // The set goes first, because removeFirst destroys the item that serves as the lookup key.
    m_queued.remove(m_queue.first());
    m_queue.removeFirst();
}

void CommonDownload::onFileDownloadDone(bool success)
{
    auto* response = qobject_cast<KTHttpResponse*>(sender());
    if (!success) {
        GLOG(kLogInfo, "CommonDownload::onFileDownloadDone") << "download failed";
        if (response)
            GLOG(kLogWarn, "CommonDownload::onFileDownloadDone")
                << "download failed: " << response->url() << ": " << response->errorString();
        // A failed picture is dropped without a signal and without another try, so that the
        // pictures behind it still get their turn.
        dropFirst();
        _downloadFile();
        return;
    }
    if (!response) {
        dropFirst();
        _downloadFile();
        return;
    }
    if (response->isObsoleted()) {
        GLOG(kLogInfo, "CommonDownload::onFileDownloadDone") << "response is obsolete";
        return;
    }
    const QString cacheFile = response->cacheFileName();
    const QString name = fileNameFromUrl(cacheFile);
    GLOG(kLogInfo, "CommonDownload::onFileDownloadDone") << "file download url = " << name << " path = " << cacheFile;
    if (m_queue.isEmpty()) {
        _downloadFile();
        return;
    }
    // The finished file is matched to the head by its stored name. cacheFileNameForUrl lets no dot
    // into a name, so fileNameFromUrl cuts nothing off it. On a mismatch the head stays queued and
    // is requested again.
    if (cacheFileNameForUrl(m_queue.first().url).compare(name, Qt::CaseInsensitive) != 0) {
        _downloadFile();
        return;
    }
    // Stored in the queued item before the signal, so that a receiver calling getImgPath for the
    // same item gets the path at once.
    m_queue.first().path = cacheFile;
    // A copy, because a receiver may append to the queue or clear it during the signal, which
    // would leave a reference to the head dangling.
    const DownloadItem item = m_queue.first();
    Q_EMIT downloadDoneSig(UID_T(item.uid), item.key, item.url, item.path);
    // Only after the signal, while getImgPath could still find the item. When a receiver has
    // called abandonAll the queue is empty and this does nothing.
    dropFirst();
    _downloadFile();
}

QString fileNameFromUrl(const QString& url)
{
    // Both separators count, because local cache paths are read here as well as addresses. In
    // "car/16.tar.gz" the separator is at 3 and the name becomes "16", cut at its first dot.
    const int separator = qMax(url.lastIndexOf(QLatin1Char('\\')), url.lastIndexOf(QLatin1Char('/')));
    if (separator <= 0)
        return QString();
    QString name = url.mid(separator + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    // A dot at position 0 cuts nothing, so ".png" stays ".png" rather than becoming empty.
    if (dot > 0)
        name.truncate(dot);
    return name;
}

QString cacheFileNameForUrl(const QString& url)
{
    QString name;
    for (const QChar c : fileNameFromUrl(url)) {
        if (name.size() == kReadableNameLength)
            break;
        const bool plain =
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
        if (plain)
            name += c;
    }
    // The digest covers the whole address, not just the readable part. Its 16 bytes give 32 hex
    // digits, so a name has at most 32 + 1 + 32 = 65 characters.
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256);
    if (!name.isEmpty())
        name += QLatin1Char('_');
    return name + QString::fromLatin1(digest.left(kDigestBytes).toHex());
}

namespace glimmerix {

KTHttpRequest* newPictureRequest(const QString& url)
{
    auto* request = new KTHttpRequest(url, pictureFolderName(), KTHttpRequest::PreferCache, false);
    request->setCacheFileName(cacheFileNameForUrl(url));
    // Besides the manager's stall limit: a host that trickles must not hold the queue.
    request->setDeadline(NetworkSettings::current().pictureDeadlineMs);
    request->setBodyCheck(&pictureRefusal);
    return request;
}

KTHttpResponse* startNextPicture(QObject* receiver, const char* slot,
                                 const std::function<std::optional<QString>()>& next,
                                 const std::function<void(const QString& url)>& refused)
{
    for (std::optional<QString> url = next(); url; url = next()) {
        if (KTHttpResponse* response = KTHttpManager::get(newPictureRequest(*url), receiver, slot))
            return response;
        // refused must take the address out of the queue: otherwise next() answers the same one
        // again and the loop does not end.
        refused(*url);
    }
    return nullptr;
}

QString pictureRefusal(const QByteArray& body)
{
    if (body.isEmpty())
        return QStringLiteral("empty body");
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    // Qt's allocation limit (QImageReader::allocationLimit) refuses a picture that
    // states a huge size before anything is allocated for it.
    QImageReader reader(&buffer);
    // This recognises only the format; the full decode below catches a body that starts like a
    // picture but has broken data.
    if (!reader.canRead())
        return QStringLiteral("not a picture (no image format reads it)");
    if (reader.read().isNull())
        return QStringLiteral("picture does not decode: %1").arg(reader.errorString());
    return QString();
}

void abandonDownload(KTHttpResponse* response, QObject* receiver)
{
    if (!response)
        return;
    // Disconnected before the cancel, because cancelling completes the response as a failure, and
    // a receiver still connected would go on to its next picture.
    QObject::disconnect(response, nullptr, receiver, nullptr);
    KTHttpManager::cancel(response); // obsolete from now: completes as a failure, stores nothing
}

QString pictureFolderName()
{
    QString name = QStringLiteral("glimmeriximg");
    if (ModuleMgr* moduleMgr = ModuleMgr::instance()) {
        const qint64 imid = moduleMgr->getImid(moduleMgr->getMyUid());
        // The folder separator was a backslash on Windows; here it is the platform's.
        name += QDir::separator() + QString::number(static_cast<quint64>(imid));
    }
    return name;
}

void removeFile(const QString& folder, const QRegularExpression& rx)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Anchored at both ends, so that the pattern "16" removes "16" but not "16_ab".
    const QRegularExpression whole(QRegularExpression::anchoredPattern(rx.pattern()), rx.patternOptions());
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (!whole.match(entry.fileName()).hasMatch())
            continue;
        const QString path = entry.absoluteFilePath();
        // Tested before isDir, which is also true for a link to a folder and would lead the
        // recursion out of this one.
        if (entry.isSymLink()) {
            QFile::remove(path); // the link itself, never its target
        } else if (entry.isDir()) {
            // rmdir removes only an empty folder, so the contents go first.
            removeFile(path, QRegularExpression(QStringLiteral(".*")));
            QDir().rmdir(path);
        } else {
            QFile::remove(path);
        }
    }
    GLOG(kLogInfo, "glimmerix::removeFile")
        << "Remove all file in:" << dir.absolutePath() << " match regexp:" << rx.pattern();
}

} // namespace glimmerix
