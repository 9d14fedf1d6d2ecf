#pragma once

#include <QString>

namespace KtUtility {
namespace AppDataPath {

// The application cache folder; always ends with the platform separator.
// Defaults to "<user cache location>/entglimmerix-host/" unless set.
QString GetCachePath();

// Overrides the cache folder (tests and the host's settings); a missing
// trailing separator is added. An empty path restores the default.
void SetCachePath(const QString& path);

// The first part of path below the cache folder, path itself included, that is a
// symbolic link; empty when none is. Whatever is stored under the cache folder is
// reached without following links, so that a link planted there cannot lead a read,
// a write or a removal outside it. The cache folder itself may be a link (a user's
// cache on another disk). A path outside the cache folder is answered itself.
// (A Linux form: the host library has no such check.)
QString LinkBelowCachePath(const QString& path);

} // namespace AppDataPath
} // namespace KtUtility
