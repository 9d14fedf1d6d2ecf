// Buttons with their hover and pressed states, and small icons.
#include "catalogue.h"
#include "paint.h"

#include <QtMath>

namespace artwork {

namespace {

// State 1 is hover and 2 is pressed. Any other state leaves the colour alone, so branches that use
// state 3 must handle it themselves.
QColor forState(const QColor& colour, int state)
{
    if (state == 1)
        return colour.lighter(115);
    if (state == 2)
        return colour.darker(120);
    return colour;
}

// Every point is a fraction of r, so the bell scales with it. The curves run from the lower left
// over the top centre to the lower right, and closing the path draws the flat base.
void drawBell(QPainter& painter, const QRectF& r, const QColor& colour)
{
    QPainterPath bell;
    bell.moveTo(r.left(), r.bottom() - r.height() * 0.2);
    bell.cubicTo(r.left() + r.width() * 0.2, r.bottom() - r.height() * 0.35, r.left() + r.width() * 0.1, r.top(),
                 r.center().x(), r.top());
    bell.cubicTo(r.right() - r.width() * 0.1, r.top(), r.right() - r.width() * 0.2, r.bottom() - r.height() * 0.35,
                 r.right(), r.bottom() - r.height() * 0.2);
    bell.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(bell);
    // The clapper takes both radii from the width, so it stays round. In a square r it reaches 5%
    // of the side below the bottom.
    painter.drawEllipse(QPointF(r.center().x(), r.bottom() - r.height() * 0.1), r.width() * 0.15, r.width() * 0.15);
}

void drawCheck(QPainter& painter, const QRectF& r, const QColor& colour)
{
    painter.setPen(QPen(colour, std::max<qreal>(1.2, r.width() / 5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // An open path would still be filled, and the brush at this point may be the button's own
    // colour.
    painter.setBrush(Qt::NoBrush);
    QPainterPath tick;
    // From the middle of the left side down to the low point at 40% of the width, then up to the
    // top right corner. The round pen reaches half its width past these points, so callers should
    // leave a margin.
    tick.moveTo(r.left(), r.center().y());
    tick.lineTo(r.left() + r.width() * 0.4, r.bottom());
    tick.lineTo(r.right(), r.top());
    painter.drawPath(tick);
}

// half is measured from the centre along each axis, so the cross spans twice that in width and
// height.
void drawCross(QPainter& painter, const QPointF& centre, qreal half, const QPen& pen)
{
    painter.setPen(pen);
    painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

} // namespace

// The kind picks the drawing and the state its variant; not every kind reacts to the state. An
// unknown kind returns the canvas with nothing drawn on it.
QImage button(const QString& kind, int state, int width, int height)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    prepare(painter);
    const QRectF area(0, 0, width, height);

    if (kind == QLatin1String("renew")) {
        const QRectF body = area.adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor gold = forState(QColor(255, 214, 92), state);
        painter.setPen(QPen(QColor(190, 120, 20), 1));
        painter.setBrush(verticalGradient(body, gold.lighter(115), gold.darker(112)));
        painter.drawPath(roundedPath(body, 10, AllCorners));
        // Pressed moves only the text down by a pixel; the body stays where it is.
        drawText(painter, area.translated(0, state == 2 ? 1 : 0), QStringLiteral("续费"), cjkFont(12, true),
                 QColor(170, 30, 40));
    } else if (kind == QLatin1String("notice") || kind == QLatin1String("live-notice")) {
        // State 3 means already subscribed and swaps colour, icon and text. Hover and pressed look
        // the same as the normal state here.
        const bool subscribed = state == 3;
        // The card's button lies on the photo; the mic queue's on a light list row.
        const QColor done = kind == QLatin1String("notice") ? QColor(255, 255, 255, 70) : QColor(150, 146, 168);
        const QColor fill = subscribed ? done : QColor(255, 90, 130);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // A radius of half the height makes the ends full half circles.
        painter.drawPath(roundedPath(area, height / 2.0, AllCorners));
        const qreal icon = height - 4;
        // At height 20 the icon is 16 wide and runs from x = 9 to 25. The text then starts at 26
        // and ends 2 pixels before the right edge.
        const QRectF iconRect(height / 2.0 - 1, 2, icon, icon);
        if (subscribed)
            drawCheck(painter, iconRect.adjusted(1, 2, -1, -2), Qt::white);
        else
            drawBell(painter, iconRect, Qt::white);
        const QString text = subscribed ? QStringLiteral("已订阅") : QStringLiteral("开播提醒");
        drawText(painter, QRectF(iconRect.right() + 1, 0, width - iconRect.right() - 3, height), text,
                 cjkFont(height <= 12 ? 10 : 11, false), Qt::white);
    } else if (kind == QLatin1String("join")) {
        // This kind does not look at the state, so all its states are the same picture.
        const QRectF body = area.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(QColor(210, 40, 90), 1));
        painter.setBrush(verticalGradient(body, QColor(255, 120, 160), QColor(236, 56, 110)));
        painter.drawPath(roundedPath(body, height / 2.0, AllCorners));
        drawText(painter, area, QStringLiteral("立即参加"), cjkFont(12, true), Qt::white);
    } else if (kind == QLatin1String("previous") || kind == QLatin1String("next")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 110));
        painter.drawPath(roundedPath(area, 5, AllCorners));
        // The sign mirrors the chevron about the middle: with 1 the tip lies 4 pixels to the right
        // of it, with -1 to the left.
        const qreal dir = kind == QLatin1String("next") ? 1 : -1;
        QPainterPath chevron;
        chevron.moveTo(width / 2.0 - 4 * dir, height / 2.0 - 9);
        chevron.lineTo(width / 2.0 + 4 * dir, height / 2.0);
        chevron.lineTo(width / 2.0 - 4 * dir, height / 2.0 + 9);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    } else if (kind == QLatin1String("more")) {
        // Three colours of its own instead of forState(): hover is more vivid, and any state past
        // 1 counts as pressed.
        const QColor colour =
            state == 0 ? QColor(120, 112, 150) : (state == 1 ? QColor(120, 72, 240) : QColor(70, 40, 160));
        // The text leaves 7 pixels at the right for the arrow and 6 at the bottom. The arrow uses
        // the same height - 6 for its middle, so change both together.
        drawText(painter, QRectF(0, 0, width - 7, height - 6), QStringLiteral("更多"), cjkFont(12, false), colour);
        QPainterPath arrow;
        arrow.moveTo(width - 7, (height - 6) / 2.0 - 3.5);
        arrow.lineTo(width - 3.5, (height - 6) / 2.0);
        arrow.lineTo(width - 7, (height - 6) / 2.0 + 3.5);
        painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(arrow);
    } else if (kind == QLatin1String("close") || kind == QLatin1String("close-flat")) {
        const bool flat = kind == QLatin1String("close-flat");
        // The flat kind has no backing at rest, only the cross. The round kind always has one, a
        // translucent black at rest.
        if (state > 0 || !flat) {
            painter.setPen(Qt::NoPen);
            const QColor back =
                flat ? (state == 1 ? QColor(232, 72, 72) : QColor(190, 40, 40))
                     : (state == 0 ? QColor(0, 0, 0, 70) : (state == 1 ? QColor(232, 72, 72) : QColor(190, 40, 40)));
            painter.setBrush(back);
            if (flat)
                painter.drawRect(area);
            else
                painter.drawEllipse(area.adjusted(1, 1, -1, -1));
        }
        // Drawn outside the condition, so the cross appears in every state and on top of the
        // backing. At width 20 it spans 7.2 pixels.
        drawCross(painter, area.center(), width * 0.18, QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    } else if (kind == QLatin1String("plain")) {
        const QRectF body = area.adjusted(0.5, 0.5, -0.5, -0.5);
        // State 3 is grey. Edge and gradient both derive from base, so a new state only needs a
        // colour here.
        const QColor base = state == 3 ? QColor(200, 200, 200) : forState(QColor(120, 72, 240), state);
        painter.setPen(QPen(base.darker(130), 1));
        painter.setBrush(verticalGradient(body, base.lighter(115), base));
        painter.drawPath(roundedPath(body, 3, AllCorners));
    }
    return image;
}

// Many kinds use fixed coordinates, and for those width and height only set the canvas: a
// different size does not scale the drawing. The heart, the LV plate and the track and slider
// parts follow the size.
QImage smallIcon(const QString& kind, int width, int height)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    prepare(painter);
    const QRectF area(0, 0, width, height);
    // The default for all kinds below; those that need an outline set their own pen.
    painter.setPen(Qt::NoPen);
    if (kind == QLatin1String("heart")) {
        painter.setBrush(verticalGradient(area, QColor(255, 110, 140), QColor(220, 30, 70)));
        painter.drawPath(heartPath(area.adjusted(1, 2, -1, -1)));
    } else if (kind == QLatin1String("light")) {
        painter.setBrush(QColor(60, 150, 60));
        painter.drawRect(QRectF(6, 1, 4, 4));
        painter.setBrush(QColor(240, 60, 60));
        // Drawn after the cap, which reaches one pixel into it, so no gap shows between the two.
        painter.drawEllipse(QRectF(3, 4, 10, 11));
    } else if (kind == QLatin1String("medal")) {
        painter.setBrush(QColor(220, 60, 60));
        painter.drawPolygon(QPolygonF({QPointF(4, 0), QPointF(8, 6), QPointF(12, 0)}));
        painter.setBrush(QColor(250, 200, 60));
        // The disc starts at y = 5 and so covers the ribbon's tip at y = 6.
        painter.drawEllipse(QRectF(3, 5, 10, 10));
    } else if (kind == QLatin1String("not-singer")) {
        painter.setBrush(QColor(170, 170, 170));
        painter.drawPath(roundedPath(QRectF(5, 1, 6, 9), 3, AllCorners));
        painter.drawRect(QRectF(7.25, 10, 1.5, 4));
        // The slash needs a pen, and it comes last so that it crosses the finished shape.
        painter.setPen(QPen(QColor(220, 60, 60), 1.5));
        painter.drawLine(QPointF(2, 14), QPointF(14, 2));
    } else if (kind == QLatin1String("play")) {
        painter.setBrush(QColor(120, 72, 240));
        painter.drawPolygon(QPolygonF({QPointF(3, 2), QPointF(12, 7), QPointF(3, 12)}));
    } else if (kind == QLatin1String("stop")) {
        painter.setBrush(QColor(120, 72, 240));
        painter.drawRect(QRectF(3, 3, 8, 8));
    } else if (kind == QLatin1String("lv")) {
        painter.setBrush(QColor(250, 176, 60));
        painter.drawPath(roundedPath(area, 2, AllCorners));
        drawText(painter, area, QStringLiteral("LV"), latinFont(8, true), Qt::white);
    } else if (kind == QLatin1String("loading")) {
        for (int i = 0; i < 12; ++i) {
            const qreal angle = qDegreesToRadians(i * 30.0);
            // Twelve dots 30 degrees apart, growing more opaque from 40 to 40 + 11 * 18 = 238.
            // More dots or a larger step must keep the alpha within 255.
            painter.setBrush(QColor(120, 72, 240, 40 + i * 18));
            // The ring is centred on 25, 25 and its dots reach out to 45.2, so it is laid out for
            // a canvas of 50 by 50.
            painter.drawEllipse(QPointF(25 + 17 * qCos(angle), 25 + 17 * qSin(angle)), 3.2, 3.2);
        }
    } else if (kind == QLatin1String("scroll-track") || kind == QLatin1String("slider-track")) {
        painter.setBrush(QColor(210, 204, 228));
        painter.drawPath(roundedPath(area, height / 2.0, AllCorners));
    } else if (kind == QLatin1String("scroll-thumb") || kind == QLatin1String("slider-selected")) {
        painter.setBrush(QColor(120, 72, 240));
        // The same shape as the track, only in another colour, so one can lie over the other.
        painter.drawPath(roundedPath(area, height / 2.0, AllCorners));
    } else if (kind == QLatin1String("slider-thumb")) {
        painter.setPen(QPen(QColor(120, 72, 240), 1.5));
        painter.setBrush(Qt::white);
        // The inset of 1 leaves room for the outer half of the 1.5 wide outline, which would be
        // cut off at the canvas edge.
        painter.drawEllipse(area.adjusted(1, 1, -1, -1));
    }
    return image;
}

} // namespace artwork
