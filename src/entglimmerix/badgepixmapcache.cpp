#include "badgepixmapcache.h"

#include <QImage>

const QPixmap& BadgePixmapCache::scaled(const QString& path, const QSize& size)
{
    const Key key{path, size.width(), size.height()};
    auto it = m_pixmaps.find(key);
    if (it == m_pixmaps.end())
        it = m_pixmaps.insert(key, load(path, size));
    return it.value();
}

QPixmap BadgePixmapCache::load(const QString& path, const QSize& size)
{
    const QImage image(path);
    if (image.isNull())
        return QPixmap();
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
