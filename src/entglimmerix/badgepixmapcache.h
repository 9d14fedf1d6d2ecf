#pragma once

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

// Badge pictures loaded from the resources and scaled to their badge size, kept per
// path, size and device pixel ratio so that a paint after the first neither decodes nor
// scales. A missing picture is kept as a null pixmap, which draws nothing.
class BadgePixmapCache
{
public:
    // At a ratio above 1 the badge is in device pixels (size times the ratio, from the
    // theme's twice-size picture where there is one) and draws at size.
    const QPixmap& scaled(const QString& path, const QSize& size, qreal devicePixelRatio = 1.0);
    void clear() { m_pixmaps.clear(); }
    int size() const { return static_cast<int>(m_pixmaps.size()); }

    // Loads and scales without the cache (what a paint without a cache does).
    static QPixmap load(const QString& path, const QSize& size, qreal devicePixelRatio = 1.0);

private:
    struct Key
    {
        QString path;
        int width;
        int height;
        qreal ratio;
        bool operator==(const Key& other) const
        {
            return width == other.width && height == other.height && ratio == other.ratio && path == other.path;
        }
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.path, key.width, key.height, key.ratio);
    }

    QHash<Key, QPixmap> m_pixmaps;
};
