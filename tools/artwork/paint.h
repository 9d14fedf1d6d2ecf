#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// Drawing helpers shared by the picture painters. Every picture starts transparent and is
// drawn with fixed fonts and no randomness, so a run always gives the same files.
namespace artwork {

// How many image pixels every picture pixel takes (1, or 2 for the twice-size set); the
// pictures are drawn at their catalogue size times this.
void setScale(int scale);
int scale();
// A transparent picture of width x height picture pixels.
QImage canvas(int width, int height);
void prepare(QPainter& painter);

QFont latinFont(int pixelSize, bool bold);
QFont cjkFont(int pixelSize, bool bold);
void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              int flags = Qt::AlignCenter);
// Text with a one-pixel dark outline, readable on any badge colour.
void drawOutlinedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& fill,
                      const QColor& outline);

enum Corners { TopCorners = 1, BottomCorners = 2, AllCorners = 3 };
QPainterPath roundedPath(const QRectF& rect, qreal radius, int corners);

QLinearGradient verticalGradient(const QRectF& rect, const QColor& top, const QColor& bottom);
QImage greyed(const QImage& image);

QPainterPath crownPath(const QRectF& rect);
QPainterPath heartPath(const QRectF& rect);
QPainterPath shieldPath(const QRectF& rect);
QPainterPath starPath(const QPointF& centre, qreal outer, qreal inner);

} // namespace artwork
