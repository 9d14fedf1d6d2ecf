#pragma once

#include <QImage>
#include <QString>

namespace artwork {

// Writes a still GIF (Qt reads GIF but cannot write it). Colours are reduced to a
// 6 x 6 x 6 cube, fully transparent pixels stay transparent.
bool writeGif(const QImage& image, const QString& path);

} // namespace artwork
