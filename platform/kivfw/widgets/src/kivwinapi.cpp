#include "kivfw/kivwinapi.h"

#include <QWidget>

bool KivWinAPI::setWindowPos(QWidget* window, int insertAfter, int x, int y, int width, int height, unsigned flags)
{
    if (!window)
        return false;
    if (!(flags & NoMove))
        window->move(x, y);
    if (!(flags & NoSize))
        window->resize(width, height);
    if (flags & ShowWindow)
        window->show();
    if (flags & HideWindow)
        window->hide();
    if (!(flags & NoZOrder)) {
        if (insertAfter == Bottom)
            window->lower();
        else
            window->raise();
    }
    if (!(flags & NoActivate) && window->isVisible())
        window->activateWindow();
    return true;
}
