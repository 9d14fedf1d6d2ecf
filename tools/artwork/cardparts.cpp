// Card bands and backgrounds, plates and boxes.
#include "catalogue.h"
#include "paint.h"

namespace artwork {

namespace {

const QColor kBorder(214, 208, 230);
// Shared by the title band's upper corners and the lower corners of the bodies, so that a card
// assembled from both has matching corners.
const qreal kCardRadius = 8;

void drawSilhouette(QPainter& painter, const QRectF& area, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Measured from the shorter side, so the figure keeps its proportions in any area. With a side
    // of 120 the unit is 20, the head's radius 18 and the shoulders 64 by 34.
    const qreal unit = std::min(area.width(), area.height()) / 6;
    const QPointF centre = area.center();
    painter.drawEllipse(QPointF(centre.x(), centre.y() - unit * 0.9), unit * 0.9, unit * 0.9);
    // The head ends at the centre line and the shoulders start 0.3 units below it, which leaves a
    // gap as the neck.
    painter.drawPath(roundedPath(QRectF(centre.x() - unit * 1.6, centre.y() + unit * 0.3, unit * 3.2, unit * 1.7),
                                 unit * 0.8, TopCorners));
}

// The outline is made of fractions of r. The caller's pen and brush are used for body and wheels
// alike.
void drawCarOutline(QPainter& painter, const QRectF& r, const QPen& pen, const QBrush& brush)
{
    QPainterPath body;
    body.moveTo(r.left(), r.bottom() - r.height() * 0.25);
    body.lineTo(r.left() + r.width() * 0.05, r.top() + r.height() * 0.45);
    body.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.35);
    body.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.05);
    body.lineTo(r.left() + r.width() * 0.72, r.top() + r.height() * 0.05);
    body.lineTo(r.left() + r.width() * 0.86, r.top() + r.height() * 0.35);
    body.lineTo(r.right(), r.top() + r.height() * 0.45);
    body.lineTo(r.right(), r.bottom() - r.height() * 0.25);
    body.closeSubpath();
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawPath(body);
    // The wheels stand on the bottom of r and reach 40% of its height up, while the body ends at
    // 25%, so they overlap it.
    const qreal wheel = r.height() * 0.2;
    painter.drawEllipse(QPointF(r.left() + r.width() * 0.22, r.bottom() - wheel), wheel, wheel);
    painter.drawEllipse(QPointF(r.left() + r.width() * 0.78, r.bottom() - wheel), wheel, wheel);
}

// The white card body with its side borders, and the bottom border when it is the last box.
void drawBody(QPainter& painter, const QRectF& rect, const QBrush& fill, bool roundedBottom)
{
    // The top edge is moved a pixel above the rectangle, where the canvas cuts it off, so no line
    // shows where this part meets the one above. The other sides are moved in by half a pixel to
    // keep the border whole.
    const QPainterPath path =
        roundedPath(rect.adjusted(0.5, -1, -0.5, -0.5), kCardRadius, roundedBottom ? BottomCorners : 0);
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(fill);
    painter.drawPath(path);
}

} // namespace

QImage titleBand(int variant)
{
    QImage image = canvas(270, 56);
    QPainter painter(&image);
    prepare(painter);
    // The colours for any variant without a branch below.
    QColor top(120, 72, 240);
    QColor bottom(62, 34, 170);
    if (variant == 2) {
        top = QColor(255, 120, 150);
        bottom = QColor(200, 50, 100);
    } else if (variant == 4) {
        top = QColor(70, 170, 255);
        bottom = QColor(30, 90, 200);
    } else if (variant == 5) {
        top = QColor(250, 176, 60);
        bottom = QColor(206, 110, 20);
    }
    const QRectF band(0, 0, 270, 56);
    const QPainterPath path = roundedPath(band, kCardRadius, TopCorners);
    // From corner to corner, so the colour changes diagonally rather than from top to bottom.
    QLinearGradient gradient(0, 0, 270, 56);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(path);
    // A soft diagonal shine and a row of light dots at the right.
    painter.setClipPath(path);
    // A slanted strip 80 pixels wide whose foot lies 50 pixels left of its top.
    QPainterPath shine;
    shine.moveTo(150, 0);
    shine.lineTo(230, 0);
    shine.lineTo(180, 56);
    shine.lineTo(100, 56);
    shine.closeSubpath();
    painter.setBrush(QColor(255, 255, 255, 26));
    painter.drawPath(shine);
    painter.setBrush(QColor(255, 255, 255, 40));
    // The dots run from x = 214 to 259 and alternate between y = 12 and 17.
    for (int i = 0; i < 6; ++i)
        painter.drawEllipse(QPointF(214 + i * 9, 12 + (i % 2) * 5), 1.6, 1.6);
    painter.setBrush(QColor(255, 255, 255, 70));
    // A one pixel highlight along the top. The clip is still on, so it does not spill past the
    // rounded corners.
    painter.drawRect(QRectF(0, 0, 270, 1));
    return image;
}

// roundedBottom matters only to the kinds that can close a card: photo, music, the two car kinds
// and medals. The others ignore it, and an unknown kind leaves the canvas undrawn.
QImage cardBackground(const QString& kind, bool roundedBottom, int width, int height)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    prepare(painter);
    const QRectF area(0, 0, width, height);
    if (kind == QLatin1String("photo")) {
        drawBody(painter, area, QColor(255, 255, 255), roundedBottom);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(236, 232, 246));
        // The area for the photo, 4 pixels in from each side. Its height is fixed at 197 and does
        // not follow the canvas.
        painter.drawRect(QRectF(4, 0, width - 8, 197));
    } else if (kind == QLatin1String("photo-null") || kind == QLatin1String("photo-grey")) {
        const bool grey = kind == QLatin1String("photo-grey");
        painter.fillRect(area, verticalGradient(area, grey ? QColor(200, 200, 200) : QColor(226, 222, 240),
                                                grey ? QColor(150, 150, 150) : QColor(190, 182, 216)));
        // Top and bottom move by the same amount, so the figure shifts up 10 pixels without
        // changing size.
        drawSilhouette(painter, area.adjusted(0, -10, 0, -10), QColor(255, 255, 255, 150));
    } else if (kind == QLatin1String("music")) {
        const QPainterPath path =
            roundedPath(area.adjusted(0, 0, 0, 0), kCardRadius, roundedBottom ? BottomCorners : 0);
        painter.setPen(Qt::NoPen);
        // Translucent throughout, from alpha 40 at the top to 190 at the bottom, so what lies
        // behind shows through and darkens downwards.
        painter.setBrush(verticalGradient(area, QColor(20, 12, 50, 40), QColor(20, 12, 50, 190)));
        painter.drawPath(path);
    } else if (kind == QLatin1String("car") || kind == QLatin1String("car-null")) {
        drawBody(painter, area, verticalGradient(area, QColor(250, 248, 255), QColor(228, 220, 248)), roundedBottom);
        // A spotlight from near the top edge that fades to nothing; at width 270 its radius is
        // 148.5.
        QRadialGradient spot(QPointF(width / 2.0, 18), width * 0.55);
        spot.setColorAt(0, QColor(255, 255, 255, 230));
        spot.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(spot);
        // Kept 1 pixel from the sides and 2 from the bottom so that the light does not wash out
        // the border.
        painter.drawRect(area.adjusted(1, 0, -1, -2));
        painter.setBrush(QColor(170, 150, 220, 90));
        // The ground shadow. It is centred on x = 135, as is the car outline below, so both suit a
        // 270 wide card.
        painter.drawEllipse(QRectF(50, 112, 170, 24));
        if (kind == QLatin1String("car-null")) {
            QPen dashed(QColor(170, 160, 200), 1.5, Qt::DashLine);
            // Without a fill the background stays visible inside the dashes. The wheels end at y =
            // 114, just inside the shadow that starts at 112.
            drawCarOutline(painter, QRectF(85, 62, 100, 52), dashed, Qt::NoBrush);
            drawText(painter, QRectF(0, 126, width, 20), QStringLiteral("暂无座驾"), cjkFont(12, false),
                     QColor(150, 140, 180));
        }
    } else if (kind == QLatin1String("medals")) {
        drawBody(painter, area, QColor(250, 249, 253), roundedBottom);
        painter.setPen(QPen(QColor(232, 228, 242), 1));
        // The body shows no top edge of its own, so this line separates the row from the part
        // above.
        painter.drawLine(QPointF(8, 0.5), QPointF(width - 8, 0.5));
    } else if (kind == QLatin1String("bar")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 12, 50, 150));
        painter.drawPath(roundedPath(area, 4, AllCorners));
    } else if (kind == QLatin1String("line")) {
        painter.setPen(QPen(kBorder, 1));
        painter.setBrush(QColor(250, 249, 253));
        painter.drawPath(roundedPath(area.adjusted(0.5, 0.5, -0.5, -0.5), 4, AllCorners));
        painter.drawLine(QPointF(10, height / 2.0), QPointF(width - 10, height / 2.0));
    }
    return image;
}

QImage plate(int index)
{
    static const QColor colours[] = {QColor(44, 110, 214), QColor(46, 158, 88), QColor(141, 75, 214),
                                     QColor(230, 132, 42), QColor(217, 58, 58), QColor(224, 72, 154),
                                     QColor(31, 58, 122),  QColor(34, 34, 40),  QColor(217, 221, 226)};
    // Plates count from 1: index 1 is the first colour and 9 the last. Anything outside takes the
    // nearest end.
    const QColor colour = colours[qBound(1, index, 9) - 1];
    const bool goldEdge = index == 7 || index == 8;
    QImage image = canvas(81, 17);
    QPainter painter(&image);
    prepare(painter);
    const QRectF body(0.5, 0.5, 80, 16);
    painter.setPen(QPen(goldEdge ? QColor(240, 196, 80) : colour.darker(140), 1));
    painter.setBrush(verticalGradient(body, colour.lighter(125), colour.darker(110)));
    painter.drawPath(roundedPath(body, 3, AllCorners));
    // The inner line is stronger on plate 9, whose light colour would swallow the usual faint
    // white.
    painter.setPen(QPen(QColor(255, 255, 255, index == 9 ? 200 : 110), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPath(body.adjusted(1.5, 1.5, -1.5, -1.5), 2, AllCorners));
    return image;
}

QImage renewalStrip()
{
    QImage image = canvas(262, 30);
    QPainter painter(&image);
    prepare(painter);
    const QRectF area(0, 0, 262, 30);
    painter.setPen(Qt::NoPen);
    QLinearGradient gradient(0, 0, 262, 0);
    gradient.setColorAt(0, QColor(255, 92, 92));
    gradient.setColorAt(1, QColor(214, 30, 70));
    painter.setBrush(gradient);
    painter.drawPath(roundedPath(area, 4, AllCorners));
    painter.setBrush(QColor(255, 255, 255, 40));
    // The gloss covers only the upper part, from y = 1 to 13 of 30, and is rounded at the top to
    // follow the strip.
    painter.drawPath(roundedPath(QRectF(2, 1, 258, 12), 3, TopCorners));
    return image;
}

QImage tipsBox()
{
    QImage image = canvas(160, 72);
    QPainter painter(&image);
    prepare(painter);
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPath(roundedPath(QRectF(0.5, 0.5, 159, 71), 6, AllCorners));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 72, 240));
    // An accent drawn over the top border. It starts and ends 6 pixels from the sides, the corner
    // radius, so it stays on the straight part of the edge.
    painter.drawRect(QRectF(6, 0.5, 148, 2));
    return image;
}

} // namespace artwork
