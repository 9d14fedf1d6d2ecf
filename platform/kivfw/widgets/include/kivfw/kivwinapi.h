#pragma once

#include <QList>

class QWidget;

// Window placement. The host's original works on native window handles; here it works on
// the Qt window, and the stacking positions map to raise() and lower().
class KivWinAPI
{
public:
    enum InsertAfter { Top = 0, Bottom = 1, TopMost = -1, NoTopMost = -2 };
    enum Flag {
        NoSize = 0x0001,
        NoMove = 0x0002,
        NoZOrder = 0x0004,
        NoActivate = 0x0010,
        ShowWindow = 0x0040,
        HideWindow = 0x0080
    };

    // Moves, sizes and restacks a top-level window as the flags allow; with
    // NoMove | NoSize it only changes the stacking order.
    static bool setWindowPos(QWidget* window, int insertAfter, int x, int y, int width, int height, unsigned flags);

    // Whether the desktop blends a translucent window over what lies beneath it. An X
    // display without a compositing manager does not (a translucent window's clear
    // pixels show black there); every other platform does, and so does one that cannot
    // tell.
    static bool desktopComposites(const QWidget* window);

    // The windows restacked through setWindowPos that still exist, bottom to top. Not
    // every platform reports its stacking order (an offscreen one has none), so the
    // order is kept here.
    static QList<QWidget*> stackingOrder();
};
