/*
 * Turns the folder and file names of a request into a path below the cache path, judging them as
 * text alone; symbolic links are left to the caller.
 */
#include "cachelocation.h"

#include "ktutility/appdatapath.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace kthttp {

bool resolveCacheFolder(const QString& cacheFolder, QString* folderPath)
{
    QString folder = cacheFolder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(folder) || folder.contains(QChar(0)))
        return false;

    QStringList kept;
    const QStringList segments = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& segment : segments) {
        // Refused, not resolved: even "a/../b" fails, though it would stay inside.
        if (segment == QLatin1String(".."))
            return false;
        if (segment != QLatin1String("."))
            kept.append(segment);
    }

    // The cache path must itself end with '/', as nothing is inserted before the first segment.
    QString path = KtUtility::AppDataPath::GetCachePath();
    if (!kept.isEmpty())
        path += kept.join(QLatin1Char('/')) + QLatin1Char('/');
    *folderPath = path;
    return true;
}

bool isAcceptableCacheFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString fileNameFromUrl(const QUrl& url)
{
    // Needs isAcceptableCacheFileName() afterwards: "a%5Cb.png" decodes to a name with a
    // backslash.
    return url.fileName(QUrl::FullyDecoded);
}

} // namespace kthttp
