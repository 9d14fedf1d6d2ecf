/*
 * Maps flag-driven window placement onto Qt calls and keeps a process-wide list of the windows
 * placed, bottom first. setWindowPos updates that list when it restacks a window, and
 * stackingOrder reads it back, so the answer reflects calls made here, not what the window manager
 * shows. desktopComposites asks the platform separately.
 */
#include "kivfw/kivwinapi.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>

namespace {

QList<QPointer<QWidget>>& stack()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void restack(QWidget* window, bool toTop)
{
    QList<QPointer<QWidget>>& windows = stack();
    // Removing the old entry first keeps a window listed once: with [A, B, C], moving B to the top
    // gives [A, C, B]. Entries of destroyed windows go at the same time.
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
            // Any value other than Bottom raises the window.
            if (insertAfter == Bottom)
                window->lower();
            else
                window->raise();
        }
        restack(window, insertAfter != Bottom);
    }
    // Tested after showing and hiding, so a window this call has hidden is not activated.
    if (!(flags & NoActivate) && window->isVisible())
        window->activateWindow();
    return true;
}

bool KivWinAPI::desktopComposites(const QWidget* window)
{
    // The host's original asks the desktop window manager; on Linux only X can lack a
    // compositor, and Qt's X platform tracks the compositing manager's selection.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    // The resource is used as a yes or no: a null pointer means no compositor.
    return screen && native && native->nativeResourceForScreen(QByteArrayLiteral("compositingenabled"), screen);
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
