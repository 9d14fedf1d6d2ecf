#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QScreen;

namespace glimmerix {

// The screen a card opens on: the one that holds the hover point, or, for a point in a
// gap between screens of unequal sizes, the nearest one. -1 without screens.
int screenIndexFor(const QPoint& point, const QList<QRect>& screens);

// The same among the application's screens (global coordinates); the primary screen
// when none is found.
QScreen* screenFor(const QPoint& point);

} // namespace glimmerix
