#pragma once

#include <QString>

class QUrl;

namespace kthttp {

// Maps a request's cache folder name to an absolute folder (ending with '/')
// under KtUtility::AppDataPath::GetCachePath(). Callers pass names written with
// a backslash ("glimmeriximg\\12"); on this platform it is the path separator.
// Refuses (answers false) a name that is absolute or has a ".." segment.
bool resolveCacheFolder(const QString& cacheFolder, QString* folderPath);

// A file name that stays inside its folder: not empty, not "." or "..", and
// without a separator or NUL.
bool isAcceptableCacheFileName(const QString& name);

// The URL's last path segment, decoded.
QString fileNameFromUrl(const QUrl& url);

} // namespace kthttp
