#pragma once

#include "globaldef.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// One medal or car picture waiting in the downloader's queue.
struct DownloadItem
{
    quint32 uid = 0;
    QString key; // handed back with the picture ("medalImageSmall_16", "carImage_7")
    QString url;
    QString path; // local file, empty until the download is done

    // The path is not compared.
    bool operator==(const DownloadItem& other) const
    {
        return uid == other.uid && key == other.key && url == other.url;
    }
};

// The path is not hashed either, so equal items hash alike.
inline size_t qHash(const DownloadItem& item, size_t seed = 0)
{
    return qHashMulti(seed, item.uid, item.key, item.url);
}

class KTHttpRequest;
class KTHttpResponse;

// Fetches the card's medal and car pictures into the picture folder, one at a time,
// oldest first. One instance for the whole process.
class CommonDownload : public QObject
{
    Q_OBJECT

public:
    // The downloader; created when none exists.
    static CommonDownload* instance();
    static void destroyInstance();

    // Queues a picture; answers its local path when it is already known, else "".
    QString getImgPath(quint32 uid, const QString& key, const QString& url);
    // Drops the queue and ends the download under way without a completion, so that
    // nothing arrives in the picture folder once it is cleaned (a channel leave, the
    // unload).
    void abandonAll();

    int queueSize() const { return static_cast<int>(m_queue.size()); }
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    void downloadDoneSig(UID_T uid, QString imgKey, QString imgUrl, QString imgPath);

public Q_SLOTS:
    void onFileDownloadDone(bool success);

private:
    CommonDownload();
    ~CommonDownload() override;

    void _downloadFile();
    void dropFirst();

    QList<DownloadItem> m_queue;
    // The download under way; the manager deletes it after its completion.
    QPointer<KTHttpResponse> m_pResponse;
    // The items of m_queue (they are unique in it): an answer with thousands of medals
    // is queued in time linear in its size.
    QSet<DownloadItem> m_queued;
    bool m_busy = false;
};

// The stored file's name for a URL: the last path part without its extension; empty
// when the URL ends with a separator or has none (a separator at position 0 counts as
// none).
QString fileNameFromUrl(const QString& url);

// The name a picture is stored under in the picture folder: the readable part of
// fileNameFromUrl (letters, digits, '-' and '_', at most 32 of them) and a digest of the
// whole address. Two addresses that end alike, such as ".../car/16.png" and
// ".../medal/16.png", never share a file, so one address cannot set another's picture.
QString cacheFileNameForUrl(const QString& url);

namespace glimmerix {

// A request for a picture into the picture folder, as both downloaders make it: named
// per address (cacheFileNameForUrl), failing when it misses the picture deadline
// (NetworkSettings), and kept only when it is a picture (pictureRefusal).
KTHttpRequest* newPictureRequest(const QString& url);

// Starts the next download of a queue fetched one picture at a time: next() answers the
// first queued address, none when the queue is empty. A request the HTTP manager refuses
// at once never completes, so it counts as failed: refused(url) drops it and says so, and
// the next one is tried. Answers the response of the download started, null when the
// queue ran empty.
KTHttpResponse* startNextPicture(QObject* receiver, const char* slot,
                                 const std::function<std::optional<QString>()>& next,
                                 const std::function<void(const QString& url)>& refused);

// Why a body is no picture: empty, of no known image format, or not decoding; empty
// when it is one.
QString pictureRefusal(const QByteArray& body);

// Ends a download under way without its completion reaching receiver, and nothing of
// it is written.
void abandonDownload(KTHttpResponse* response, QObject* receiver);

// The picture folder's name under the cache path: "glimmeriximg", and with a module
// manager the separator and the logged-in user's public number (0 until known).
QString pictureFolderName();

// Removes the entries of folder whose whole name matches rx, folders with everything in
// them. Symbolic links are removed as links and never followed, so nothing outside
// folder is touched.
void removeFile(const QString& folder, const QRegularExpression& rx);

} // namespace glimmerix
