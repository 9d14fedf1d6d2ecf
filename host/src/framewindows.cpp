/*
 * Picks the visible KivFrameWindow instances out of the application's top-level widgets; hidden
 * ones are left out.
 */
#include "hostkit/framewindows.h"

#include "kivfw/kivframewindow.h"

#include <QApplication>

QList<KivFrameWindow*> visibleFrameWindows()
{
    QList<KivFrameWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<KivFrameWindow*>(widget);
        if (window && window->isVisible())
            windows.append(window);
    }
    return windows;
}
