/*
 * Draws small placeholder pictures in memory and returns them as PNG bytes. The kind picks the
 * canvas size and the drawing routine, and a hash of kind and name picks the colours, so no state
 * is kept between calls. The routines work in fractions of the canvas, on an image already cleared
 * to transparent.
 */
#include "picturefactory.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace glimmerix::backend {

namespace {

// FNV-1a: stable across runs, unlike qHash's per-process seed.
quint32 stableHash(const QByteArray& bytes)
{
    quint32 hash = 2166136261u;
    for (char c : bytes) {
        // Without the unsigned cast a UTF-8 byte above 0x7F could be sign-extended and flip the
        // upper 24 bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

void drawPhoto(QPainter& painter, const QSize& size, quint32 hash)
{
    const QColor sky = QColor::fromHsv(static_cast<int>(hash % 360), 90, 235);
    // Shifting by 9 takes the hill's hue from other bits than the sky's, so the two colours vary
    // separately.
    const QColor hill = QColor::fromHsv(static_cast<int>((hash >> 9) % 360), 170, 150);
    painter.fillRect(QRect(QPoint(0, 0), size), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 230, 120));
    // On a 120x120 canvas the sun is 24 wide at (72, 12), one sun's width from the right edge.
    const int sun = size.width() / 5;
    painter.drawEllipse(QRect(size.width() - sun * 2, sun / 2, sun, sun));
    painter.setBrush(hill);
    // Wider and lower than the canvas on purpose: at 120x120 it spans x -30 to 150 from y 72 down,
    // so only its top shows, as a hill.
    painter.drawEllipse(QRect(-size.width() / 4, size.height() * 3 / 5, size.width() * 3 / 2, size.height()));
}

void drawMedal(QPainter& painter, const QSize& size, quint32 hash)
{
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::transparent);
    painter.setPen(QPen(QColor::fromHsv(static_cast<int>(hash % 360), 200, 120), 2));
    painter.setBrush(QColor::fromHsv(static_cast<int>(hash % 360), 180, 230));
    // The inset of 2 leaves room for the outer half of the 2-pixel pen, which would otherwise be
    // clipped at the edge.
    painter.drawEllipse(QRectF(2, 2, size.width() - 4, size.height() - 4));
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const double r = size.width() / 4.0;
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPolygon(QPolygonF({c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r), c + QPointF(-r, 0)}));
}

void drawCar(QPainter& painter, const QSize& size, quint32 hash)
{
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::transparent);
    const QColor body = QColor::fromHsv(static_cast<int>(hash % 360), 200, 200);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    const int w = size.width();
    const int h = size.height();
    painter.drawRoundedRect(QRect(w / 10, h * 2 / 5, w * 4 / 5, h * 2 / 5), 6, 6);
    // The cabin has to reach into the body to look joined: at 160x80 it ends at y 39 and the body
    // starts at y 32.
    painter.drawRoundedRect(QRect(w * 3 / 10, h / 6, w * 2 / 5, h / 3), 6, 6);
    painter.setBrush(QColor(40, 40, 40));
    const int wheel = h / 4;
    painter.drawEllipse(QRect(w / 5, h * 7 / 10, wheel, wheel));
    painter.drawEllipse(QRect(w * 4 / 5 - wheel, h * 7 / 10, wheel, wheel));
}

} // namespace

bool PictureFactory::isKnownKind(const QString& kind)
{
    return kind == QLatin1String("photo") || kind == QLatin1String("medal") || kind == QLatin1String("car");
}

QByteArray PictureFactory::png(const QString& kind, const QString& name)
{
    if (!isKnownKind(kind))
        return QByteArray();
    // The kind is part of the hashed text, so a medal and a car of the same name get separate
    // hashes.
    const quint32 hash = stableHash((kind + QLatin1Char('/') + name).toUtf8());
    QSize size(120, 120);
    if (kind == QLatin1String("medal"))
        size = QSize(24, 24);
    else if (kind == QLatin1String("car"))
        size = QSize(160, 80);

    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved; painting must be finished by
        // then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (kind == QLatin1String("photo"))
            drawPhoto(painter, size, hash);
        else if (kind == QLatin1String("medal"))
            drawMedal(painter, size, hash);
        else
            drawCar(painter, size, hash);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace glimmerix::backend
