/*
 * Names the picture drawn in a cell of an image by looking up a hash of its pixels. pictureIn cuts
 * out the cell, and picturesFor supplies a table from hash to file path, made by drawing every PNG
 * of the folder centred in a cell of that size. Tables are built on first use and kept per size,
 * so later changes to the folder do not show for a size already built.
 */
#include "picturematcher.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <utility>

namespace {

QByteArray pixelHash(const QImage& cell)
{
    // Both sides are hashed in one format, so equal pixels give equal hashes.
    const QImage pixels = cell.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4));
    return hash.result();
}

bool isBlank(const QImage& cell)
{
    const QImage pixels = cell.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}

} // namespace

PictureMatcher::PictureMatcher(QString resourceFolder)
    : m_folder(std::move(resourceFolder))
{
}

// Empty means nothing is drawn or the cell lies outside the image; "?" means something is drawn
// but no picture matches pixel for pixel.
QString PictureMatcher::pictureIn(const QImage& row, const QRect& cell)
{
    const QRect inside = cell.intersected(row.rect());
    if (inside.isEmpty())
        return QString();
    const QImage drawn = row.copy(inside);
    if (isBlank(drawn))
        return QString();
    return picturesFor(inside.size()).value(pixelHash(drawn), QStringLiteral("?"));
}

const QHash<QByteArray, QString>& PictureMatcher::picturesFor(const QSize& cell)
{
    // Width in the upper 32 bits, height in the lower, so 20 by 16 and 16 by 20 differ.
    const quint64 key = quint64(cell.width()) << 32 | quint64(cell.height());
    auto it = m_bySize.find(key);
    if (it != m_bySize.end())
        return it.value();
    QHash<QByteArray, QString> pictures;
    // In path order, so that which of two identical pictures names the drawing does not
    // depend on the file system's listing order.
    QStringList paths;
    QDirIterator files(m_folder, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths.append(files.next());
    paths.sort();
    for (const QString& path : std::as_const(paths)) {
        const QPixmap pixmap(path);
        QImage image(cell, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // A 16 by 16 picture in a 20 by 18 cell lands at (2, 1); a larger one is cropped evenly.
        painter.drawPixmap(QPointF((cell.width() - pixmap.width()) / 2.0, (cell.height() - pixmap.height()) / 2.0),
                           pixmap);
        painter.end();
        const QByteArray hash = pixelHash(image);
        if (!isBlank(image) && !pictures.contains(hash))
            pictures.insert(hash, path); // the first of identical pictures
    }
    return m_bySize.insert(key, pictures).value();
}
