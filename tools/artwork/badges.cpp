// Level and noble badges.
#include "catalogue.h"
#include "paint.h"

namespace artwork {

namespace {

// Level tiers: 1-10 green, 11-20 blue, 21-30 purple, 31-40 orange, 41-50 red; 0 grey.
QColor levelTierColor(int level)
{
    // Zero and negative levels leave here, so the index below starts from level 1.
    if (level <= 0)
        return QColor(150, 150, 150);
    static const QColor tiers[] = {QColor(52, 178, 100), QColor(40, 132, 224), QColor(142, 72, 214),
                                   QColor(240, 138, 28), QColor(222, 50, 62)};
    // Subtracting 1 keeps the round numbers in the lower tier: 10 gives index 0, 11 gives 1, 50
    // gives 4. Levels above 50 stay at the last colour.
    return tiers[qBound(0, (level - 1) / 10, 4)];
}

// Tiers count from 1, so tier 1 is index 0. Values outside 1 to 7 take the nearest end's colour.
QColor nobleTierColor(int tier)
{
    static const QColor tiers[] = {QColor(184, 115, 51), QColor(150, 165, 182), QColor(226, 172, 46),
                                   QColor(40, 170, 120), QColor(44, 106, 214),  QColor(150, 74, 214),
                                   QColor(214, 52, 70)};
    return tiers[qBound(1, tier, 7) - 1];
}

const QColor kGold(250, 206, 84);
const QColor kGoldDark(176, 120, 20);

void drawCrown(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& edge)
{
    const QPainterPath crown = crownPath(rect);
    // The edge scales with the crown but never gets thinner than 0.8: a 30 wide crown gets about
    // 1.36, a 10 wide one would get 0.45 and is held at 0.8.
    painter.setPen(QPen(edge, std::max<qreal>(0.8, rect.width() / 22)));
    painter.setBrush(verticalGradient(rect, fill.lighter(130), fill));
    painter.drawPath(crown);
    const qreal r = std::max<qreal>(0.8, rect.width() / 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The centre lies one radius below the top, so the pearl touches the top of the rectangle
    // without leaving it.
    painter.drawEllipse(QPointF(rect.center().x(), rect.top() + r), r, r);
}

} // namespace

QImage smallLevelBadge(int level)
{
    QImage image = canvas(16, 16);
    QPainter painter(&image);
    prepare(painter);
    const QColor tier = levelTierColor(level);
    // The half pixel inset puts the 1 pixel outline on whole pixels, inside the 16 by 16 canvas.
    const QRectF body(0.5, 0.5, 15, 15);
    painter.setPen(QPen(tier.darker(150), 1));
    painter.setBrush(verticalGradient(body, tier.lighter(135), tier.darker(110)));
    painter.drawPath(roundedPath(body, 4, AllCorners));
    painter.setPen(Qt::NoPen);
    // A translucent white gloss over the upper part. It goes before the number so that the digits
    // stay clear.
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawPath(roundedPath(QRectF(2, 1.5, 12, 5), 2.5, TopCorners));
    // Two digits need the smaller font to fit the 16 pixel width.
    const int pixels = level >= 10 ? 9 : 10;
    drawOutlinedText(painter, QRectF(0, 0.5, 16, 16), QString::number(level), latinFont(pixels, true), Qt::white,
                     tier.darker(170));
    return image;
}

QImage bigLevelBadge(int level)
{
    QImage image = canvas(50, 50);
    QPainter painter(&image);
    prepare(painter);
    const QColor tier = levelTierColor(level);
    const int rank = (level - 1) / 10; // 0..4: rings and stars grow with the tier
    const QRectF outer(2, 4, 46, 44);
    // From level 31 on (rank 3) the rim turns gold, and its outline with it.
    const QColor rim = rank >= 3 ? kGold : QColor(235, 240, 248);
    painter.setPen(QPen(rank >= 3 ? kGoldDark : tier.darker(160), 1.2));
    painter.setBrush(verticalGradient(outer, rim, rim.darker(125)));
    painter.drawEllipse(outer);
    // The inner disc is 4 pixels smaller on each side; what stays visible of the outer ellipse is
    // the rim.
    const QRectF inner = outer.adjusted(4, 4, -4, -4);
    // The glow's centre is moved up and left of the disc's centre, which makes the disc look lit
    // from that side.
    QRadialGradient glow(inner.center() - QPointF(4, 6), inner.width() * 0.75);
    glow.setColorAt(0, tier.lighter(150));
    glow.setColorAt(1, tier.darker(120));
    painter.setPen(QPen(tier.darker(150), 1));
    painter.setBrush(glow);
    painter.drawEllipse(inner);
    // Stars over the rim: one per tier.
    painter.setPen(QPen(kGoldDark, 0.6));
    painter.setBrush(kGold);
    const int stars = rank + 1;
    for (int i = 0; i < stars; ++i) {
        // Centres the row on x = 25 with 8 pixels between stars: two stars lie at 21 and 29, five
        // at 9, 17, 25, 33 and 41.
        const qreal x = 25 + (i - (stars - 1) / 2.0) * 8;
        painter.drawPath(starPath(QPointF(x, 4.5), 4, 1.8));
    }
    drawText(painter, QRectF(0, 14, 50, 9), QStringLiteral("LV"), latinFont(8, true), QColor(255, 255, 255, 220));
    drawOutlinedText(painter, QRectF(0, 20, 50, 22), QString::number(level), latinFont(level >= 10 ? 18 : 20, true),
                     Qt::white, tier.darker(180));
    return image;
}

QImage nobleBadge(int tier, bool expired)
{
    QImage image = canvas(60, 66);
    {
        // The painter lives in its own block so that it has finished with the image before
        // greyed() takes it.
        QPainter painter(&image);
        prepare(painter);
        const QColor colour = nobleTierColor(tier);
        const QRectF shield(8, 18, 44, 46);
        // Wings behind the shield for the upper tiers.
        if (tier >= 4) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(kGold.red(), kGold.green(), kGold.blue(), 200));
            // Both wings come from one outline, mirrored about x = 30 by the sign of side. The
            // inner edges start at 16 and 44, and the control points at 0 and 60 keep the curves
            // within the 60 pixel canvas.
            for (int side = -1; side <= 1; side += 2) {
                QPainterPath wing;
                wing.moveTo(30 + side * 14, 26);
                wing.cubicTo(30 + side * 30, 22, 30 + side * 30, 40, 30 + side * 18, 50);
                wing.lineTo(30 + side * 14, 44);
                wing.closeSubpath();
                painter.drawPath(wing);
            }
        }
        painter.setPen(QPen(kGoldDark, 1.5));
        // The gold shield is painted whole and the smaller coloured face goes over it, leaving a
        // gold rim. The order matters.
        painter.setBrush(verticalGradient(shield, kGold, kGoldDark));
        painter.drawPath(shieldPath(shield));
        const QRectF face = shield.adjusted(4, 4, -4, -5);
        QRadialGradient glow(face.center() - QPointF(5, 8), face.width());
        glow.setColorAt(0, colour.lighter(160));
        glow.setColorAt(1, colour.darker(130));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawPath(shieldPath(face));
        drawCrown(painter, QRectF(15, 3, 30, 18), kGold, kGoldDark);
        drawOutlinedText(painter, QRectF(8, 24, 44, 30), QString::number(tier), latinFont(22, true), Qt::white,
                         colour.darker(200));
        painter.setPen(Qt::NoPen);
        painter.setBrush(kGold);
        // One dot per tier, centred on x = 30: tier 7 runs from 17.4 to 42.6 in steps of 4.2.
        for (int i = 0; i < tier; ++i)
            painter.drawEllipse(QPointF(30 + (i - (tier - 1) / 2.0) * 4.2, 55), 1.4, 1.4);
    }
    return expired ? greyed(image) : image;
}

// The code carries tier and look together: 0 is an empty crown outline, 101 to 999 a greyed badge,
// and 10000 upwards a badge with stars counted by the last digit.
QImage nobleListBadge(int code)
{
    QImage image = canvas(16, 16);
    {
        QPainter painter(&image);
        prepare(painter);
        if (code == 0) {
            painter.setPen(QPen(QColor(160, 160, 160), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(crownPath(QRectF(1.5, 3, 13, 10)));
            return image;
        }
        // Large codes start at tier 4: 10001 gives 1 + 3 = 4 and 40001 gives 7. Otherwise the last
        // two digits are the tier, so 5 and 105 both give 5.
        const int tier = code >= 10000 ? code / 10000 + 3 : code % 100;
        const QColor colour = nobleTierColor(tier);
        const QRectF body(0.5, 0.5, 15, 15);
        painter.setPen(QPen(colour.darker(150), 1));
        painter.setBrush(verticalGradient(body, colour.lighter(140), colour.darker(115)));
        painter.drawPath(roundedPath(body, 4, AllCorners));
        drawCrown(painter, QRectF(3, 3.5, 10, 8.5), kGold, kGoldDark);
        if (code >= 10000) {
            // Season badges: a star for the first form, two for the second.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            // 10001 gives one star at x = 8, 10002 two at 5.5 and 10.5. A last digit of 0 draws
            // none.
            const int stars = code % 10;
            for (int i = 0; i < stars; ++i)
                painter.drawPath(starPath(QPointF(8 + (i - (stars - 1) / 2.0) * 5, 13.2), 2.2, 1));
        }
    }
    // 105 is tier 5 in grey, while 5 keeps its colour. The upper bound keeps the starred codes
    // from being greyed.
    return code > 100 && code < 1000 ? greyed(image) : image;
}

QImage nobleIcon(int tier, bool expired)
{
    QImage image = canvas(24, 26);
    {
        QPainter painter(&image);
        prepare(painter);
        const QColor colour = nobleTierColor(tier);
        const QRectF shield(3, 8, 18, 17);
        painter.setPen(QPen(kGoldDark, 1));
        painter.setBrush(verticalGradient(shield, colour.lighter(140), colour.darker(120)));
        painter.drawPath(shieldPath(shield));
        drawCrown(painter, QRectF(6, 1, 12, 8), kGold, kGoldDark);
        // The text area ends 2 pixels above the shield's bottom, which lifts the digit away from
        // the point.
        drawText(painter, shield.adjusted(0, 1, 0, -2), QString::number(tier), latinFont(10, true), Qt::white);
    }
    return expired ? greyed(image) : image;
}

QImage officialBadge(int width, int height)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    prepare(painter);
    // Everything scales with the width, based on 60. Only the shield also follows the height: at
    // 60 by 66 it is 46 high and ends 2 pixels above the bottom.
    const qreal s = width / 60.0;
    const QRectF shield(8 * s, 18 * s, 44 * s, height - 20 * s);
    painter.setPen(QPen(QColor(20, 70, 150), std::max<qreal>(1, 1.5 * s)));
    painter.setBrush(verticalGradient(shield, QColor(90, 170, 255), QColor(20, 90, 200)));
    painter.drawPath(shieldPath(shield));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGold);
    painter.drawPath(starPath(shield.center() + QPointF(0, -1 * s), 12 * s, 5 * s));
    drawCrown(painter, QRectF(15 * s, 3 * s, 30 * s, 17 * s), kGold, kGoldDark);
    return image;
}

} // namespace artwork
