#include "hostkit/virtualscreens.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>

namespace virtualscreens {

namespace {

// The offscreen platform takes its screens as a configuration through its native
// interface; it keeps a screen of the same name, so the first one keeps the default
// screen's (empty) name and windows never find themselves without a screen.
using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);

QJsonObject configuration(const QList<Screen>& screens)
{
    QJsonArray list;
    for (int i = 0; i < screens.size(); ++i) {
        const Screen& screen = screens.at(i);
        list.append(QJsonObject{{QStringLiteral("name"), i == 0 ? QString() : QStringLiteral("screen%1").arg(i)},
                                {QStringLiteral("x"), screen.geometry.x()},
                                {QStringLiteral("y"), screen.geometry.y()},
                                {QStringLiteral("width"), screen.geometry.width()},
                                {QStringLiteral("height"), screen.geometry.height()},
                                {QStringLiteral("dpr"), screen.devicePixelRatio}});
    }
    return QJsonObject{{QStringLiteral("screens"), list}};
}

} // namespace

bool setScreens(const QList<Screen>& screens, QString* error)
{
    if (screens.isEmpty()) {
        *error = QStringLiteral("no screens given");
        return false;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    void* function = native && QGuiApplication::platformName() == QLatin1String("offscreen")
                       ? native->nativeResourceForIntegration(QByteArrayLiteral("setConfiguration"))
                       : nullptr;
    if (!function) {
        *error = QStringLiteral("the platform \"%1\" takes no screens").arg(QGuiApplication::platformName());
        return false;
    }
    reinterpret_cast<SetConfiguration>(function)(configuration(screens), native);
    QWindowSystemInterface::flushWindowSystemEvents();
    return true;
}

} // namespace virtualscreens
