#include "cardscreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <limits>

namespace glimmerix {

namespace {

// Squared distance from the point to the nearest pixel of the rectangle; 0 inside.
qint64 distanceSquared(const QPoint& point, const QRect& rect)
{
    const qint64 dx = point.x() < rect.left()  ? rect.left() - point.x()
                    : point.x() > rect.right() ? point.x() - rect.right()
                                               : 0;
    const qint64 dy = point.y() < rect.top()    ? rect.top() - point.y()
                    : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                : 0;
    return dx * dx + dy * dy;
}

} // namespace

int screenIndexFor(const QPoint& point, const QList<QRect>& screens)
{
    int nearest = -1;
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < screens.size(); ++i) {
        const qint64 distance = distanceSquared(point, screens.at(i));
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

QScreen* screenFor(const QPoint& point)
{
    // The Qt 6 form of the original toolkit's desktop widget asked for the screen at a
    // point (QGuiApplication::screenAt), with the nearest screen for a point in a gap.
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    geometries.reserve(screens.size());
    for (const QScreen* screen : screens)
        geometries.append(screen->geometry());
    const int index = screenIndexFor(point, geometries);
    return index >= 0 ? screens.at(index) : QGuiApplication::primaryScreen();
}

} // namespace glimmerix
