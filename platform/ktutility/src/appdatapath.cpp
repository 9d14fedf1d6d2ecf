#include "ktutility/appdatapath.h"

#include <QDir>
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

} // namespace AppDataPath
} // namespace KtUtility
