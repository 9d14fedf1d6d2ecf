/*
 * Maps a badge's kind and level to the path of its picture.
 */
#include "badgepicture.h"

namespace glimmerix {

namespace {

const QLatin1String kImages(":/theme/entglimmerix/resources/image/");

} // namespace

QString badgePicturePath(BadgeKind kind, int level)
{
    switch (kind) {
    case BadgeKind::SingerLevel:
        // The level becomes the file name: 7 gives "newlv/small/7.png" below the image folder.
        return kImages + QLatin1String("newlv/small/") + QString::number(level) + QLatin1String(".png");
    case BadgeKind::Noble:
        return kImages + QLatin1String("nobleWeiDeng/") + QString::number(level) + QLatin1String(".png");
    case BadgeKind::Heart:
        return kImages + QLatin1String("icon_heart.png");
    case BadgeKind::LiveNotice:
        return kImages
             + (level != 0 ? QLatin1String("icon_live_notice_check.png")
                           : QLatin1String("icon_live_notice_uncheck.png"));
    }
    // Reached only by a value that is no enumerator; without a default label, compilers can warn
    // about an unhandled kind.
    return QString();
}

} // namespace glimmerix
