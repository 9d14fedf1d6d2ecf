/*
 * Settles where the cache folder is and looks for symbolic links below it. The folder's trailing
 * separator is an invariant that the path comparisons depend on.
 */
#include "ktutility/appdatapath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace KtUtility {
namespace AppDataPath {

namespace {

QString& overridePath()
{
    static QString s_path;
    return s_path;
}

QString withSeparator(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString GetCachePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return withSeparator(QDir(base).filePath(QStringLiteral("entglimmerix-host")));
}

void SetCachePath(const QString& path)
{
    overridePath() = path.isEmpty() ? QString() : withSeparator(QDir::cleanPath(path));
}

QString LinkBelowCachePath(const QString& path)
{
    const QString root = GetCachePath();
    const QString clean = QDir::cleanPath(path);
    // cleanPath() drops a trailing separator, so one is added to recognise the folder itself.
    if (clean + QLatin1Char('/') == root)
        return QString();
    // With its separator, "/c/app/" does not match a neighbour such as "/c/app-old".
    if (!clean.startsWith(root))
        return path;
    QString part = root;
    const QStringList below = clean.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : below) {
        part += name;
        const QFileInfo info(part);
        // Asked before exists(), which follows the link and would answer false for one whose
        // target is gone.
        if (info.isSymLink())
            return part;
        if (!info.exists())
            return QString(); // nothing deeper exists either
        part += QLatin1Char('/');
    }
    return QString();
}

} // namespace AppDataPath
} // namespace KtUtility
