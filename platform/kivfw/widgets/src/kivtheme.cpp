/*
 * Loads pictures by path, answers their sizes and paints them into a rectangle by frame type.
 * Three static tables hold the pixmaps, sizes and double-size pixmaps of compiled-in resources;
 * they fill on request and last until clearCache. They take no lock and belong to the GUI thread,
 * as QPixmap does. Sizes have their own path so that a layout can measure a picture before it is
 * decoded. Drawing reckons in logical lengths and turns them into device pixels for source
 * rectangles, so a double-size pixmap covers the same area as the normal one.
 */
#include "kivfw/kivtheme.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

QHash<QString, QPixmap>& resourceCache()
{
    static QHash<QString, QPixmap> s_cache;
    return s_cache;
}

QHash<QString, QSize>& sizeCache()
{
    static QHash<QString, QSize> s_cache;
    return s_cache;
}

QHash<QString, QPixmap>& twiceSizeCache()
{
    static QHash<QString, QPixmap> s_cache;
    return s_cache;
}

const QLatin1String kThemeRoot(":/theme/");
const QLatin1String kTwiceSizeRoot(":/theme@2x/");
constexpr qreal kTwiceSize = 2.0;

bool isResource(const QString& path)
{
    return path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"));
}

// Coordinates within a pixmap are its device pixels: a logical length times its ratio.
QRectF sourceRect(const QPixmap& pixmap, qreal x, qreal y, qreal w, qreal h)
{
    const qreal ratio = pixmap.devicePixelRatio();
    return QRectF(x * ratio, y * ratio, w * ratio, h * ratio);
}

void drawThreePieces(QPainter* painter, const QRectF& target, const QPixmap& pixmap, bool horizontal)
{
    const qreal w = pixmap.deviceIndependentSize().width();
    const qreal h = pixmap.deviceIndependentSize().height();
    if (horizontal) {
        // An end piece is a third of the picture, rounded down, but at most half the target, so
        // that the two ends never overlap. A picture 30 wide in a target of 100 gets ends of 10
        // and a middle stretched from 10 to 80; in a target of 16 the ends shrink to 8 and the
        // middle has no width.
        const qreal cap = std::min(std::floor(w / 3), std::floor(target.width() / 2));
        painter->drawPixmap(QRectF(target.left(), target.top(), cap, target.height()), pixmap,
                            sourceRect(pixmap, 0, 0, cap, h));
        painter->drawPixmap(QRectF(target.left() + cap, target.top(), target.width() - 2 * cap, target.height()),
                            pixmap, sourceRect(pixmap, cap, 0, w - 2 * cap, h));
        painter->drawPixmap(QRectF(target.right() - cap, target.top(), cap, target.height()), pixmap,
                            sourceRect(pixmap, w - cap, 0, cap, h));
    } else {
        const qreal cap = std::min(std::floor(h / 3), std::floor(target.height() / 2));
        painter->drawPixmap(QRectF(target.left(), target.top(), target.width(), cap), pixmap,
                            sourceRect(pixmap, 0, 0, w, cap));
        painter->drawPixmap(QRectF(target.left(), target.top() + cap, target.width(), target.height() - 2 * cap),
                            pixmap, sourceRect(pixmap, 0, cap, w, h - 2 * cap));
        painter->drawPixmap(QRectF(target.left(), target.bottom() - cap, target.width(), cap), pixmap,
                            sourceRect(pixmap, 0, h - cap, w, cap));
    }
}

// Corners keep their size, edges stretch along one axis and the centre along both.
void drawNinePieces(QPainter* painter, const QRectF& target, const QPixmap& pixmap)
{
    const qreal w = pixmap.deviceIndependentSize().width();
    const qreal h = pixmap.deviceIndependentSize().height();
    const qreal cx = std::min(std::floor(w / 3), std::floor(target.width() / 2));
    const qreal cy = std::min(std::floor(h / 3), std::floor(target.height() / 2));
    // Four boundaries on each axis bound three columns and three rows. For a 30 by 30 picture in a
    // target 100 wide and 50 high, cx and cy are 10, xs is 0, 10, 20, 30, and the target columns
    // start at 0, 10 and 90 from the left, so the centre grows from 10 by 10 to 80 by 30.
    const qreal xs[] = {0, cx, w - cx, w};
    const qreal ys[] = {0, cy, h - cy, h};
    const qreal txs[] = {target.left(), target.left() + cx, target.right() - cx, target.right()};
    const qreal tys[] = {target.top(), target.top() + cy, target.bottom() - cy, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF source = sourceRect(pixmap, xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            const QRectF dest(txs[col], tys[row], txs[col + 1] - txs[col], tys[row + 1] - tys[row]);
            // A very small picture or target leaves some pieces without width or height; those are
            // skipped.
            if (source.isValid() && dest.isValid())
                painter->drawPixmap(dest, pixmap, source);
        }
    }
}

// A compiled-in picture's size read in place from its bytes when it is a stored PNG (not
// a compressed entry), else by the image reader. A layout asks for the size of every
// picture it measures before any is shown; a decoder made for the question costs tens of
// thousands of instructions a picture (and loads every image plug-in the first time), the
// header's two fields a few dozen.
QSize headerSize(const QString& path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        const QSize stored = KivTheme::pngHeaderSize(resource.data(), resource.size());
        if (stored.isValid())
            return stored;
    }
    return QImageReader(path).size();
}

} // namespace

QPixmap KivTheme::getImage(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    // Only compiled resources are cached: they cannot change, files on disk can.
    if (!isResource(path))
        return QPixmap(path);
    auto& cache = resourceCache();
    auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return it.value();
    // A resource that cannot be loaded is cached as a null pixmap, so it is not tried again until
    // the cache is cleared.
    QPixmap pixmap(path);
    cache.insert(path, pixmap);
    return pixmap;
}

QSize KivTheme::imageSize(const QString& path)
{
    if (path.isEmpty())
        return QSize();
    if (!isResource(path))
        return QImageReader(path).size();
    auto& sizes = sizeCache();
    auto known = sizes.constFind(path);
    if (known != sizes.constEnd())
        return known.value();
    // A pixmap that is already decoded answers at once; otherwise the header is read and the
    // pixmap cache stays as it was. The size is stored even when it is invalid.
    const auto decoded = resourceCache().constFind(path);
    const QSize size = decoded != resourceCache().constEnd() ? decoded.value().size() : headerSize(path);
    sizes.insert(path, size);
    return size;
}

// Anything that fails a test gives an invalid size, which sends headerSize on to the image reader.
QSize KivTheme::pngHeaderSize(const uchar* bytes, qint64 length)
{
    // The signature, then the first chunk, which must be the header: its length, its
    // type, and the width and height (big-endian, at most 2^31 - 1, never 0).
    static const uchar kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The offsets follow from the layout: 8 bytes of signature and 4 of chunk length put the type
    // at 12, its 4 bytes put the width at 16, and the height follows at 20, so 24 bytes are
    // enough.
    constexpr qint64 kTypeAt = 12;
    constexpr qint64 kWidthAt = 16;
    constexpr qint64 kHeightAt = 20;
    // The null and length tests must come first, since the comparisons and the reads below go up
    // to byte 24 unchecked.
    if (!bytes || length < kHeightAt + 4 || std::memcmp(bytes, kSignature, sizeof kSignature) != 0
        || std::memcmp(bytes + kTypeAt, "IHDR", 4) != 0)
        return QSize();
    const quint32 width = qFromBigEndian<quint32>(bytes + kWidthAt);
    const quint32 height = qFromBigEndian<quint32>(bytes + kHeightAt);
    // QSize holds ints, so a value above INT_MAX would turn negative in the cast.
    if (width == 0 || height == 0 || width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return QSize();
    return QSize(int(width), int(height));
}

QString KivTheme::twiceSizePath(const QString& path)
{
    // ":/theme/a/b.png" becomes ":/theme@2x/a/b.png". A path outside the theme root has no
    // double-size form and gives an empty string.
    if (!path.startsWith(kThemeRoot))
        return QString();
    return kTwiceSizeRoot + path.mid(kThemeRoot.size());
}

QPixmap KivTheme::getTwiceSizeImage(const QString& path)
{
    const QString twice = twiceSizePath(path);
    if (twice.isEmpty())
        return QPixmap();
    auto& cache = twiceSizeCache();
    auto it = cache.constFind(twice);
    if (it != cache.constEnd())
        return it.value();
    // A missing double-size file is cached as a null pixmap too, so pictures that have none are
    // looked for once.
    QPixmap pixmap(twice);
    // With the ratio set, a pixmap of 40 by 40 pixels counts as 20 by 20 logical units.
    if (!pixmap.isNull())
        pixmap.setDevicePixelRatio(kTwiceSize);
    cache.insert(twice, pixmap);
    return pixmap;
}

// Without a painter or a device the ratio is 1, which selects the normal pictures.
qreal KivTheme::devicePixelRatio(const QPainter* painter)
{
    const QPaintDevice* device = painter ? painter->device() : nullptr;
    return device ? device->devicePixelRatio() : 1.0;
}

void KivTheme::drawImage(QPainter* painter, const QRectF& target, const QPixmap& pixmap, int frameType)
{
    if (pixmap.isNull() || target.isEmpty())
        return;
    // The natural size is logical, while whole is in device pixels, as a source rectangle must be:
    // 20 by 20 against 40 by 40 for a pixmap with ratio 2.
    const QSizeF natural = pixmap.deviceIndependentSize();
    const QRectF whole(QPointF(0, 0), QSizeF(pixmap.size()));
    switch (frameType) {
    case KivFrameOnePiece:
        painter->drawPixmap(target, pixmap, whole);
        break;
    case KivFrameOnePieces:
        painter->drawTiledPixmap(target, pixmap);
        break;
    case KivFrameNinePieces:
        drawNinePieces(painter, target, pixmap);
        break;
    case KivFrameThreePiecesV:
        drawThreePieces(painter, target, pixmap, false);
        break;
    case KivFrameThreePiecesH:
        drawThreePieces(painter, target, pixmap, true);
        break;
    // The picture is never scaled here, so one larger than the target sticks out evenly on both
    // sides.
    case KivFrameCenter: {
        QRectF dest(QPointF(0, 0), natural);
        dest.moveCenter(target.center());
        painter->drawPixmap(dest.topLeft(), pixmap);
        break;
    }
    // KivFrameFit has no case of its own and lands here with any value not listed. A picture that
    // is too large shrinks in proportion, and a smaller one is centred but not enlarged: 200 by
    // 100 in a target of 100 by 100 is drawn as 100 by 50, 25 below the top.
    default: {
        QSizeF size = natural;
        if (size.width() > target.width() || size.height() > target.height())
            size.scale(target.size(), Qt::KeepAspectRatio);
        QRectF dest(QPointF(0, 0), size);
        dest.moveCenter(target.center());
        // Whole pixels keep unscaled pictures sharp.
        dest.moveTopLeft(QPointF(std::floor(dest.left()), std::floor(dest.top())));
        painter->drawPixmap(dest, pixmap, whole);
        break;
    }
    }
}

int KivTheme::frameTypeFromName(const QString& name)
{
    static const QHash<QString, int> s_names = {
        {QStringLiteral("Fit"), KivFrameFit},
        {QStringLiteral("OnePiece"), KivFrameOnePiece},
        {QStringLiteral("OnePieces"), KivFrameOnePieces},
        {QStringLiteral("NinePieces"), KivFrameNinePieces},
        {QStringLiteral("Center"), KivFrameCenter},
        {QStringLiteral("ThreePiecesV"), KivFrameThreePiecesV},
        {QStringLiteral("ThreePiecesH"), KivFrameThreePiecesH},
    };
    // Names must match exactly, including case; -1 marks an unknown one.
    return s_names.value(name, -1);
}

// Pixmaps already handed out stay valid, because QPixmap shares its data. A KivThemePicture that
// has read its picture goes on showing it until its path is set again.
void KivTheme::clearCache()
{
    resourceCache().clear();
    sizeCache().clear();
    twiceSizeCache().clear();
}
