/*
 * Supplies the surface, fonts, text and outlines from which pictures are painted. The one piece of
 * shared state is the scale, which canvas reads when it creates an image; setScale must therefore
 * come first, and changing it leaves existing images alone. The path helpers only return closed
 * outlines in the coordinates they are given, and the caller fills or strokes them.
 */
#include "paint.h"

#include <QtMath>

namespace artwork {

namespace {

int s_scale = 1;

} // namespace

void setScale(int scale)
{
    s_scale = scale;
}

int scale()
{
    return s_scale;
}

// With scale 2, canvas(16, 16) holds 32 x 32 image pixels yet is still painted in coordinates 0 to
// 16; size() on the result reports 32 x 32.
QImage canvas(int width, int height)
{
    // At a scale above 1 the painters still draw in the picture's own pixels: the
    // image's device pixel ratio makes every painter on it draw that much finer.
    QImage image(width * s_scale, height * s_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(s_scale);
    // A new QImage has undefined contents, so without this fill stray pixels could show wherever
    // nothing is painted.
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

namespace {

QFont fixedFont(const QString& family, int pixelSize, bool bold)
{
    QFont font(family);
    // A size in pixels does not depend on the screen's dots per inch. With hinting off, glyphs are
    // not bent to the pixel grid, so their shapes hold at each scale.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

QFont latinFont(int pixelSize, bool bold)
{
    return fixedFont(QStringLiteral("DejaVu Sans"), pixelSize, bold);
}

QFont cjkFont(int pixelSize, bool bold)
{
    return fixedFont(QStringLiteral("WenQuanYi Micro Hei"), pixelSize, bold);
}

void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              int flags)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, flags, text);
    painter.restore();
}

void drawOutlinedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& fill,
                      const QColor& outline)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(outline);
    static const QPointF offsets[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Four copies, each shifted by one picture pixel, form the outline; the fill must come last or
    // they would cover it.
    for (const QPointF& offset : offsets)
        painter.drawText(rect.translated(offset), Qt::AlignCenter, text);
    painter.setPen(fill);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

// Runs clockwise from the top left. Corners that are not asked for get radius 0 and skip their
// arc, since the lines already meet there. The radius is not limited here: above half the shorter
// side, neighbouring arcs overlap.
QPainterPath roundedPath(const QRectF& r, qreal radius, int corners)
{
    const qreal top = (corners & TopCorners) ? radius : 0;
    const qreal bottom = (corners & BottomCorners) ? radius : 0;
    QPainterPath path;
    path.moveTo(r.left() + top, r.top());
    path.lineTo(r.right() - top, r.top());
    // Qt measures angles counter-clockwise from three o'clock, so starting at 90 and sweeping -90
    // goes from the top of the circle to its right side.
    if (top > 0)
        path.arcTo(QRectF(r.right() - 2 * top, r.top(), 2 * top, 2 * top), 90, -90);
    path.lineTo(r.right(), r.bottom() - bottom);
    if (bottom > 0)
        path.arcTo(QRectF(r.right() - 2 * bottom, r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    path.lineTo(r.left() + bottom, r.bottom());
    if (bottom > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.lineTo(r.left(), r.top() + top);
    if (top > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * top, 2 * top), 180, -90);
    path.closeSubpath();
    return path;
}

QLinearGradient verticalGradient(const QRectF& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

QImage greyed(const QImage& image)
{
    // qGray needs the true colour; on premultiplied data, faint pixels would come out too dark.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = qGray(pixel);
            // Squeezes grey into 90..240, so neither black nor full white remains: 128 gives 90 +
            // 75 = 165. Alpha drops to nine tenths, 255 becoming 229.
            const int light = 90 + grey * 150 / 255;
            line[x] = qRgba(light, light, light, qAlpha(pixel) * 9 / 10);
        }
    }
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QPainterPath crownPath(const QRectF& r)
{
    QPainterPath path;
    const qreal w = r.width();
    const qreal h = r.height();
    path.moveTo(r.left(), r.top() + h * 0.25);
    path.lineTo(r.left() + w * 0.27, r.top() + h * 0.55);
    path.lineTo(r.left() + w * 0.5, r.top());
    path.lineTo(r.left() + w * 0.73, r.top() + h * 0.55);
    path.lineTo(r.right(), r.top() + h * 0.25);
    path.lineTo(r.right() - w * 0.1, r.bottom());
    path.lineTo(r.left() + w * 0.1, r.bottom());
    path.closeSubpath();
    return path;
}

// Starts at the notch, 30% down the middle, then draws left lobe, tip and right lobe. Some control
// points lie 5% outside the rectangle, but the curve itself stays within it.
QPainterPath heartPath(const QRectF& r)
{
    QPainterPath path;
    const qreal w = r.width();
    const qreal h = r.height();
    path.moveTo(r.left() + w / 2, r.top() + h * 0.3);
    path.cubicTo(r.left() + w * 0.5, r.top() - h * 0.05, r.left() - w * 0.05, r.top() + h * 0.05, r.left() + w * 0.05,
                 r.top() + h * 0.45);
    path.cubicTo(r.left() + w * 0.12, r.top() + h * 0.7, r.left() + w * 0.4, r.top() + h * 0.85, r.left() + w / 2,
                 r.bottom());
    path.cubicTo(r.left() + w * 0.6, r.top() + h * 0.85, r.left() + w * 0.88, r.top() + h * 0.7, r.right() - w * 0.05,
                 r.top() + h * 0.45);
    path.cubicTo(r.right() + w * 0.05, r.top() + h * 0.05, r.left() + w * 0.5, r.top() - h * 0.05, r.left() + w / 2,
                 r.top() + h * 0.3);
    path.closeSubpath();
    return path;
}

// The two halves mirror each other, so a factor changed on one side needs its counterpart changed
// too: 0.7 on the right pairs with 0.3 on the left.
QPainterPath shieldPath(const QRectF& r)
{
    QPainterPath path;
    const qreal w = r.width();
    const qreal h = r.height();
    path.moveTo(r.left() + w / 2, r.top());
    path.cubicTo(r.left() + w * 0.7, r.top() + h * 0.08, r.right() - w * 0.05, r.top() + h * 0.1, r.right(),
                 r.top() + h * 0.12);
    path.cubicTo(r.right(), r.top() + h * 0.55, r.right() - w * 0.1, r.top() + h * 0.8, r.left() + w / 2, r.bottom());
    path.cubicTo(r.left() + w * 0.1, r.top() + h * 0.8, r.left(), r.top() + h * 0.55, r.left(), r.top() + h * 0.12);
    path.cubicTo(r.left() + w * 0.05, r.top() + h * 0.1, r.left() + w * 0.3, r.top() + h * 0.08, r.left() + w / 2,
                 r.top());
    path.closeSubpath();
    return path;
}

QPainterPath starPath(const QPointF& centre, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between the outer and inner radius. Starting at
        // -90 puts the first tip straight up, because y grows downwards; i = 5 lands at 90 degrees
        // with the inner radius, the notch at the bottom.
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal radius = (i % 2) ? inner : outer;
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace artwork
