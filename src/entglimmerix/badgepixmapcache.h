#pragma once

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

// Badge pictures loaded from the resources and scaled to their badge size, kept per
// path and size so that a paint after the first neither decodes nor scales. A missing
// picture is kept as a null pixmap, which draws nothing.
class BadgePixmapCache
{
public:
    const QPixmap& scaled(const QString& path, const QSize& size);
    void clear() { m_pixmaps.clear(); }
    int size() const { return static_cast<int>(m_pixmaps.size()); }

    // Loads and scales without the cache (what a paint without a cache does).
    static QPixmap load(const QString& path, const QSize& size);

private:
    struct Key
    {
        QString path;
        int width;
        int height;
        bool operator==(const Key& other) const
        {
            return width == other.width && height == other.height && path == other.path;
        }
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.path, key.width, key.height);
    }

    QHash<Key, QPixmap> m_pixmaps;
};
