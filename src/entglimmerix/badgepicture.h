#pragma once

#include <QSize>
#include <QString>

#include <cstdint>

namespace glimmerix {

constexpr int kBadgeSize = 16;
constexpr int kNoticeButtonWidth = 61;

// What a badge shows; with its level it names one picture.
enum class BadgeKind : std::uint8_t {
    SingerLevel, // level: the shown singer level, 0 to 50
    Noble,       // level: the noble value, as it stands
    Heart,       // level: not read
    LiveNotice,  // level: 1 subscribed, 0 not
};

// The badge's picture in the bundle; built when a picture is first loaded, never per paint.
QString badgePicturePath(BadgeKind kind, int level);
// The size the badge is drawn at, in logical pixels.
constexpr QSize badgePictureSize(BadgeKind kind)
{
    return QSize(kind == BadgeKind::LiveNotice ? kNoticeButtonWidth : kBadgeSize, kBadgeSize);
}

} // namespace glimmerix
