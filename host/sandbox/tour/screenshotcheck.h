#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QScreen;

// Checks on a screenshot for what it must show, not pixel for pixel against a
// stored picture: that what a widget draws (a card window, a row's badges) is on
// the screen at the place it must be.
namespace screenshotcheck {

struct Match
{
    int opaquePixels = 0; // pixels of the expected picture that are fully opaque
    int matching = 0;     // of those, the ones the screenshot shows alike
    double fraction() const { return opaquePixels ? static_cast<double>(matching) / opaquePixels : 0.0; }
};

// Compares the opaque pixels of expected with the screenshot at topLeft; a pixel
// matches when each colour channel differs by at most tolerance. Pixels outside the
// screenshot do not match.
Match compare(const QImage& shot, const QImage& expected, const QPoint& topLeft, int tolerance = 8);

// Where a card of this size opens for a hover at cursor on a screen (global
// coordinates): below and to the right of the cursor in the screen's upper half, above
// it in the lower half, kept off the screen's right edge, so that the cursor starts
// inside the card.
QRect expectedCardGeometry(const QPoint& cursor, const QSize& cardSize, const QRect& screen);

// Where a global point is in a screenshot of the screen (its device pixels).
QPoint inShot(const QPointF& global, const QScreen* screen);

QString pointText(const QPoint& p);
QString rectText(const QRect& r);

} // namespace screenshotcheck
