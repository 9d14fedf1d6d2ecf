#pragma once

#include "globaldef.h"

#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>

// One medal or car picture waiting in the downloader's queue.
struct DownloadItem
{
    quint32 uid = 0;
    QString key;  // handed back with the picture ("medalImageSmall_16", "carImage_7")
    QString url;
    QString path; // local file, empty until the download is done

    // The path is not compared.
    bool operator==(const DownloadItem& other) const
    {
        return uid == other.uid && key == other.key && url == other.url;
    }
};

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
    bool m_busy = false;
};

// The stored file's name for a URL: the last path part without its extension; empty
// when the URL ends with a separator or has none (a separator at position 0 counts as
// none).
QString fileNameFromUrl(const QString& url);

namespace glimmerix {

// The picture folder's name under the cache path: "glimmeriximg", and with a module
// manager the separator and the logged-in user's public number (0 until known).
QString pictureFolderName();

// Removes the entries of folder whose whole name matches rx, folders with everything in
// them. Symbolic links are removed as links and never followed, so nothing outside
// folder is touched.
void removeFile(const QString& folder, const QRegularExpression& rx);

} // namespace glimmerix
