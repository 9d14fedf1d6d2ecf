#include "kivfw/kivwinapi.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<QWidget>>& stack()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void restack(QWidget* window, bool toTop)
{
    QList<QPointer<QWidget>>& windows = stack();
    windows.removeIf([window](const QPointer<QWidget>& entry) { return entry.isNull() || entry == window; });
    if (toTop)
        windows.append(window);
    else
        windows.prepend(window);
}

} // namespace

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
        // A platform without stacking (offscreen) would only warn about each call.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            if (insertAfter == Bottom)
                window->lower();
            else
                window->raise();
        }
        restack(window, insertAfter != Bottom);
    }
    if (!(flags & NoActivate) && window->isVisible())
        window->activateWindow();
    return true;
}

QList<QWidget*> KivWinAPI::stackingOrder()
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& entry : std::as_const(stack())) {
        if (entry)
            windows.append(entry.data());
    }
    return windows;
}
