#pragma once

#include <QList>
#include <QRect>
#include <QString>

// The screens of a headless run (the offscreen platform), set as a desktop would have
// them: each at its place with its device pixel ratio, the first the primary one.
namespace virtualscreens {

struct Screen
{
    QRect geometry;
    qreal devicePixelRatio = 1.0;
};

// Replaces the platform's screens with these; false with *error when the platform cannot
// take them (not offscreen) or the list is empty.
bool setScreens(const QList<Screen>& screens, QString* error);

} // namespace virtualscreens
