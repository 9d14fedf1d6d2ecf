#include "badgepixmapcache.h"

#include "kivfw/kivtheme.h"

#include <QImage>
#include <QPainter>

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

const QPixmap& BadgePixmapCache::firstPaint(glimmerix::BadgeKind kind, int level, qreal devicePixelRatio)
{
    const QPixmap& pixmap = lookUp(Key{kind, level, devicePixelRatio});
    const auto kindIndex = static_cast<unsigned>(kind);
    if (static_cast<unsigned>(level) < unsigned(kIndexedLevels) && kindIndex < unsigned(kKinds))
        indexFor(devicePixelRatio).pixmaps[kindIndex * kIndexedLevels + static_cast<unsigned>(level)] = &pixmap;
    return pixmap;
}

const QPixmap& BadgePixmapCache::lookUp(const Key& key)
{
    auto it = m_pixmaps.find(key);
    if (it == m_pixmaps.end()) {
        const QString path = glimmerix::badgePicturePath(key.kind, key.level);
        it = m_pixmaps.emplace(key, load(path, glimmerix::badgePictureSize(key.kind), key.ratio)).first;
    }
    return it->second;
}

BadgePixmapCache::IndexedRatio& BadgePixmapCache::indexFor(qreal ratio)
{
    for (IndexedRatio& indexed : m_indexed) {
        if (indexed.ratio == ratio)
            return indexed;
    }
    // A third ratio takes the place of the older of the two.
    IndexedRatio& reused = m_indexed[m_nextIndexed];
    m_nextIndexed = (m_nextIndexed + 1) % int(m_indexed.size());
    reused = IndexedRatio();
    reused.ratio = ratio;
    return reused;
}

void BadgePixmapCache::clear()
{
    m_indexed = {};
    m_nextIndexed = 0;
    m_pixmaps.clear();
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

namespace glimmerix {

void drawBadge(QPainter* painter, const QRectF& cell, BadgePixmapCache& cache, BadgeKind kind, int level)
{
    const QSize size = badgePictureSize(kind);
    // Above ratio 1 the badge is in device pixels and covers the same logical size. (The
    // device asked directly: the paint's one query of it.)
    const QPaintDevice* device = painter->device();
    const QPixmap& pixmap = cache.badge(kind, level, device ? device->devicePixelRatio() : 1.0);
    const QPointF topLeft(cell.left() + (cell.width() - size.width()) / 2.0,
                          cell.top() + (cell.height() - size.height()) / 2.0);
    painter->drawPixmap(topLeft, pixmap);
}

} // namespace glimmerix
