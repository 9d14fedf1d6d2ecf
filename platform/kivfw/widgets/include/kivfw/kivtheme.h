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
class KivTheme
{
public:
    static QPixmap getImage(const QString& path);
    static void drawImage(QPainter* painter, const QRectF& target, const QPixmap& pixmap, int frameType);
    // Parses "OnePiece", "OnePieces", "NinePieces" (and the other type names); -1 if unknown.
    static int frameTypeFromName(const QString& name);
    static void clearCache();
};
