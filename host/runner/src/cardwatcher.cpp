/*
 * Logs when top-level frame windows appear and disappear. The constructor installs the object as a
 * filter on the application, and eventFilter picks out show and hide events, returning false so
 * that they still reach their windows. A hide is logged at once, a show from a zero timer.
 */
#include "cardwatcher.h"

#include "hostrunner/eventlog.h"

#include "kivfw/kivframewindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

CardWatcher::CardWatcher(EventLog& log, QObject* parent)
    : QObject(parent)
    , m_log(log)
{
    QCoreApplication::instance()->installEventFilter(this);
}

CardWatcher::~CardWatcher()
{
    // The application object may already be gone when the watcher is destroyed.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool CardWatcher::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto* window = qobject_cast<KivFrameWindow*>(watched);
    if (!window || !window->isWindow())
        return false;
    if (type == QEvent::Hide) {
        m_log.append(
            {{QStringLiteral("event"), QStringLiteral("cardClosed")}, {QStringLiteral("name"), window->objectName()}});
        return false;
    }
    // A card is placed right after it is shown: its geometry is reported once the
    // component's call has returned.
    QPointer<KivFrameWindow> shown(window);
    // The timer is dropped if the watcher dies first. A window hidden before it fires yields
    // "cardClosed" without "cardShown".
    QTimer::singleShot(0, this, [this, shown] {
        if (!shown || !shown->isVisible())
            return;
        const QRect geometry = shown->geometry();
        m_log.append({{QStringLiteral("event"), QStringLiteral("cardShown")},
                      {QStringLiteral("name"), shown->objectName()},
                      {QStringLiteral("geometry"),
                       QJsonArray{geometry.x(), geometry.y(), geometry.width(), geometry.height()}}});
    });
    return false;
}
