#pragma once

#include "badgepicture.h"

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <array>
#include <cstddef>
#include <unordered_map>

class QPainter;
class QRectF;

// Badge pictures loaded from the resources and scaled to their badge size, kept per kind,
// level and device pixel ratio, so that a paint after the first neither builds a path nor
// decodes, scales or allocates. A missing picture is kept as a null pixmap, which draws
// nothing.
//
// A badge costs about a tenth of its own drawPixmap to find: the small levels (every
// singer level, the usual noble values) of the last two ratios painted are found by index,
// the rest by a hash of kind, level and ratio.
class BadgePixmapCache
{
public:
    // At a ratio above 1 the badge is in device pixels (its size times the ratio, from the
    // theme's twice-size picture where there is one) and draws at its size.
    const QPixmap& badge(glimmerix::BadgeKind kind, int level, qreal devicePixelRatio = 1.0)
    {
        const auto kindIndex = static_cast<unsigned>(kind);
        if (static_cast<unsigned>(level) < unsigned(kIndexedLevels) && kindIndex < unsigned(kKinds)) {
            const std::size_t slot = kindIndex * kIndexedLevels + static_cast<unsigned>(level);
            for (const IndexedRatio& indexed : m_indexed) {
                if (indexed.ratio == devicePixelRatio && indexed.pixmaps[slot])
                    return *indexed.pixmaps[slot];
            }
        }
        return firstPaint(kind, level, devicePixelRatio);
    }
    void clear();
    int size() const { return static_cast<int>(m_pixmaps.size()); }

    // Loads and scales without the cache.
    static QPixmap load(const QString& path, const QSize& size, qreal devicePixelRatio = 1.0);

private:
    struct Key
    {
        glimmerix::BadgeKind kind;
        int level;
        qreal ratio;
        bool operator==(const Key& other) const
        {
            return kind == other.kind && level == other.level && ratio == other.ratio;
        }
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const noexcept
        {
            return qHashMulti(0, static_cast<int>(key.kind), key.level, key.ratio);
        }
    };
    static constexpr int kKinds = 4;
    static constexpr int kIndexedLevels = 128;
    // One ratio's small levels, pointing into m_pixmaps (whose nodes never move).
    struct IndexedRatio
    {
        qreal ratio = 0; // 0: not in use
        std::array<const QPixmap*, kKinds * kIndexedLevels> pixmaps{};
    };

    // Loads the badge, or finds it by its hash, and indexes it when its level is small.
    const QPixmap& firstPaint(glimmerix::BadgeKind kind, int level, qreal devicePixelRatio);
    const QPixmap& lookUp(const Key& key);
    IndexedRatio& indexFor(qreal ratio);

    std::unordered_map<Key, QPixmap, KeyHash> m_pixmaps;
    std::array<IndexedRatio, 2> m_indexed;
    int m_nextIndexed = 0;
};

namespace glimmerix {

// Draws the badge centred in the cell at its badge size, from the cache, at the painter's
// device pixel ratio: what every badge handler's paint does once it knows what to show.
void drawBadge(QPainter* painter, const QRectF& cell, BadgePixmapCache& cache, BadgeKind kind, int level);

} // namespace glimmerix
