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

} // namespace AppDataPath
} // namespace KtUtility
