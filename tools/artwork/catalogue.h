#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace artwork {

struct Picture
{
    QString path; // relative to the bundle's picture folder
    QSize size;
    std::function<QImage()> draw;
};

// The component's 215 pictures, by name, folder and size.
std::vector<Picture> componentPictures();
// The framework's own pictures (slider and close button).
std::vector<Picture> frameworkPictures();
// The sandbox's application icon at each size that packaging/icon.cmake installs into
// the icon theme, as "<size>x<size>/apps/glimmerix-sandbox.png".
std::vector<Picture> iconPictures();

// Painters, grouped by kind.
QImage smallLevelBadge(int level);
QImage bigLevelBadge(int level);
QImage nobleBadge(int tier, bool expired);
QImage nobleListBadge(int code);
QImage nobleIcon(int tier, bool expired);
QImage officialBadge(int width, int height);
QImage titleBand(int variant);
QImage cardBackground(const QString& kind, bool roundedBottom, int width, int height);
QImage plate(int index);
QImage renewalStrip();
QImage tipsBox();
QImage button(const QString& kind, int state, int width, int height);
QImage smallIcon(const QString& kind, int width, int height);
QImage appIcon(int size);

} // namespace artwork
