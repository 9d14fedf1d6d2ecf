// The sandbox's application icon: a chat bubble carrying a level star, drawn from paths
// at each size so that every size is sharp.
#include "catalogue.h"
#include "paint.h"

namespace artwork {

QImage appIcon(int size)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    prepare(painter);
    const qreal s = size / 64.0;
    const QRectF tile(2 * s, 2 * s, 60 * s, 60 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(verticalGradient(tile, QColor(0x8e, 0x3b, 0xd9), QColor(0xd9, 0x3b, 0x8e)));
    painter.drawPath(roundedPath(tile, 12 * s, AllCorners));

    // The bubble with its tail at the lower left.
    QPainterPath bubble = roundedPath(QRectF(10 * s, 12 * s, 44 * s, 32 * s), 9 * s, AllCorners);
    QPainterPath tail;
    tail.moveTo(16 * s, 40 * s);
    tail.lineTo(14 * s, 54 * s);
    tail.lineTo(28 * s, 42 * s);
    tail.closeSubpath();
    painter.setBrush(QColor(0xff, 0xff, 0xff));
    painter.drawPath(bubble.united(tail));

    painter.setBrush(QColor(0xf5, 0xb3, 0x1b));
    painter.drawPath(starPath(QPointF(32 * s, 28 * s), 12 * s, 5 * s));
    return image;
}

std::vector<Picture> iconPictures()
{
    std::vector<Picture> pictures;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        pictures.push_back(
            {folder + QStringLiteral("/glimmerix-sandbox.png"), QSize(size, size), [size] { return appIcon(size); }});
    }
    return pictures;
}

} // namespace artwork
