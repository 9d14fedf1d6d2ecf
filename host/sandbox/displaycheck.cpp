/*
 * Checks the environment for a display before Qt needs one, returning a sentence for the user or
 * an empty string when it finds no obstacle.
 */
#include "displaycheck.h"

#include <QFileInfo>

QString missingDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        return QString();
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QString();
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("no display to show the window on (DISPLAY is not set)");
    // DISPLAY=:0 has an empty host, which is local, as is unix; other hosts are remote and stay
    // unchecked.
    const QString host = display.section(QLatin1Char(':'), 0, 0);
    if (!host.isEmpty() && host != QLatin1String("unix"))
        return QString();
    // The screen is cut off, since a socket belongs to a display: :1.0 looks for X1.
    const QString number = display.section(QLatin1Char(':'), 1).section(QLatin1Char('.'), 0, 0);
    // Linux form: a local X server listens on its socket in /tmp/.X11-unix.
    if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + number))
        return QStringLiteral("no display to show the window on (no X server at DISPLAY=%1)").arg(display);
    return QString();
}
