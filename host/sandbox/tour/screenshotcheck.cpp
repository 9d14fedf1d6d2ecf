/*
 * Compares a rendered picture with a screenshot and works out where things must appear in it.
 * compare() works in screenshot pixels, expectedCardGeometry() in global logical coordinates, and
 * inShot() turns the second kind into the first.
 */
#include "screenshotcheck.h"

#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace screenshotcheck {

Match compare(const QImage& shot, const QImage& expected, const QPoint& topLeft, int tolerance)
{
    const QImage screen = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage wanted = expected.convertToFormat(QImage::Format_ARGB32);
    Match match;
    for (int y = 0; y < wanted.height(); ++y) {
        const auto* want = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
        const int sy = topLeft.y() + y;
        const bool rowInside = sy >= 0 && sy < screen.height();
        const auto* have = rowInside ? reinterpret_cast<const QRgb*>(screen.constScanLine(sy)) : nullptr;
        for (int x = 0; x < wanted.width(); ++x) {
            // A translucent pixel depends on what lies behind it, so only opaque ones count.
            if (qAlpha(want[x]) != 255)
                continue;
            ++match.opaquePixels;
            const int sx = topLeft.x() + x;
            // Already counted as opaque, so a part off the screen lowers the fraction.
            if (!have || sx < 0 || sx >= screen.width())
                continue;
            const QRgb got = have[sx];
            if (std::abs(qRed(got) - qRed(want[x])) <= tolerance && std::abs(qGreen(got) - qGreen(want[x])) <= tolerance
                && std::abs(qBlue(got) - qBlue(want[x])) <= tolerance)
                ++match.matching;
        }
    }
    return match;
}

QRect expectedCardGeometry(const QPoint& cursor, const QSize& cardSize, const QRect& screen)
{
    const QPoint local = cursor - screen.topLeft();
    // On a 1920×1080 screen at the origin, a 270×305 card for a cursor at (1900, 900) gets y = 900
    // + 10 - 305 = 605 and x = 1920 - 270 = 1650.
    int x = local.x() - 20;
    int y = local.y() - 20;
    if (local.y() > screen.height() / 2)
        y = local.y() + 10 - cardSize.height();
    if (x + cardSize.width() >= screen.width())
        x = screen.width() - cardSize.width();
    return QRect(QPoint(x, y) + screen.topLeft(), cardSize);
}

QPoint inShot(const QPointF& global, const QScreen* screen)
{
    const QPointF local = global - QPointF(screen->geometry().topLeft());
    const qreal ratio = screen->devicePixelRatio();
    // At ratio 1.5 a local x of 101 becomes 151.5 and rounds to 152.
    return QPoint(int(std::lround(local.x() * ratio)), int(std::lround(local.y() * ratio)));
}

QString pointText(const QPoint& p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1×%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace screenshotcheck
