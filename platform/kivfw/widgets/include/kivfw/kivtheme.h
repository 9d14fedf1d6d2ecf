#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// How a picture fills the rectangle it is drawn into.
enum KivFrameType {
    KivFrameFit = 0,          // natural size, scaled down to fit (aspect kept), centred
    KivFrameOnePiece = 1,     // stretched over the whole rectangle
    KivFrameOnePieces = 2,    // tiled from the top-left corner
    KivFrameNinePieces = 3,   // corners kept, edges and middle stretched
    KivFrameCenter = 4,       // natural size, centred, never scaled
    KivFrameThreePiecesV = 5, // top and bottom caps kept, middle stretched
    KivFrameThreePiecesH = 6  // left and right caps kept, middle stretched
};

// Theme pictures by path (resource or file). Resource pictures are cached, a missing
// picture is a null pixmap and draws nothing.
//
// A resource picture ":/theme/<path>" may have a twice-size form ":/theme@2x/<path>" for
// screens of a device pixel ratio above 1 (the convention of the toolkit's "@2x" names,
// kept in a root of its own so that a bundle's own root stays as it is).
class KivTheme
{
public:
    static QPixmap getImage(const QString& path);
    // A picture's size read from its header, without decoding it (a layout's question
    // before the picture is shown); kept for resources. Invalid when there is none.
    static QSize imageSize(const QString& path);
    // A PNG's size from its first bytes (the signature and the header chunk); invalid when
    // they are not those of a PNG or give no size a picture can have.
    static QSize pngHeaderSize(const uchar* bytes, qint64 length);
    // The twice-size form of a resource picture, its device pixel ratio set to 2; a null
    // pixmap when the theme has none (and for files on disk).
    static QPixmap getTwiceSizeImage(const QString& path);
    static QString twiceSizePath(const QString& path);
    // The device pixel ratio a painter draws at (1 without a device).
    static qreal devicePixelRatio(const QPainter* painter);
    // Draws pixmap into target (logical pixels) by the frame type; a pixmap of a device
    // pixel ratio above 1 covers the same logical size in finer pixels.
    static void drawImage(QPainter* painter, const QRectF& target, const QPixmap& pixmap, int frameType);
    // Parses "OnePiece", "OnePieces", "NinePieces" (and the other type names); -1 if unknown.
    static int frameTypeFromName(const QString& name);
    static void clearCache();
};
