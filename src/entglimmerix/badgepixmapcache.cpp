#include "badgepixmapcache.h"

#include "kivfw/kivtheme.h"

#include <QImage>

namespace {

QPixmap loadInDevicePixels(const QString& path, const QSize& size, qreal ratio)
{
    QImage image(KivTheme::twiceSizePath(path));
    if (image.isNull())
        image = QImage(path);
    if (image.isNull())
        return QPixmap();
    const QSize devicePixels = size * ratio;
    // The twice-size picture at ratio 2 is taken as it is; at other ratios it is scaled
    // down, smoothly, which keeps what the small picture cannot show.
    if (image.size() != devicePixels)
        image = image.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

const QPixmap& BadgePixmapCache::scaled(const QString& path, const QSize& size, qreal devicePixelRatio)
{
    const Key key{path, size.width(), size.height(), devicePixelRatio};
    auto it = m_pixmaps.find(key);
    if (it == m_pixmaps.end())
        it = m_pixmaps.insert(key, load(path, size, devicePixelRatio));
    return it.value();
}

QPixmap BadgePixmapCache::load(const QString& path, const QSize& size, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0)
        return loadInDevicePixels(path, size, devicePixelRatio);
    const QImage image(path);
    if (image.isNull())
        return QPixmap();
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
