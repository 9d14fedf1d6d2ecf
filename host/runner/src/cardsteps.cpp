// The steps that act on the component's open card: a real click on one of its widgets,
// a snapshot of it, and the screen it is placed on.
#include "hostrunner/eventlog.h"
#include "hostrunner/scenariorunner.h"

#include "cardprobe.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivwidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

constexpr int kMaxScreenSide = 16384;
const QColor kBackdrop(236, 236, 240);

KivFrameWindow* requireCard(const QJsonObject& step, QString* error)
{
    const QString name = step.value(QLatin1String("window")).toString();
    KivFrameWindow* window = cardprobe::findVisible(name);
    if (!window)
        *error = name.isEmpty() ? QStringLiteral("no card is open")
                                : QStringLiteral("no open window named \"%1\"").arg(name);
    return window;
}

// A mouse event as the window system delivers it, to the window's own QWindow.
void deliverMouse(QWindow* window, const QPoint& local, const QPoint& global, Qt::MouseButtons state,
                  Qt::MouseButton button, QEvent::Type type)
{
    QWindowSystemInterface::handleMouseEvent(window, QPointF(local), QPointF(global), state, button, type);
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace

bool ScenarioRunner::clickCard(const QJsonObject& step, QString* error)
{
    KivFrameWindow* window = requireCard(step, error);
    if (!window)
        return false;
    const QString name = step.value(QLatin1String("widget")).toString();
    auto* widget = window->findChild<KivWidget*>(name);
    if (name.isEmpty() || !widget) {
        *error = QStringLiteral("widget: no widget named \"%1\" on the card").arg(name);
        return false;
    }
    if (!widget->isVisible()) {
        *error = QStringLiteral("widget: \"%1\" is hidden").arg(name);
        return false;
    }
    window->updateLayoutNow();
    const QPoint inView = window->mapFromScene(widget->mapToScene(widget->rect().center()));
    const QPoint local = window->viewport()->mapTo(window, inView);
    const QPoint global = window->mapToGlobal(local);
    QWindow* handle = window->windowHandle();
    if (!handle) {
        *error = QStringLiteral("the card has no window");
        return false;
    }
    // The pointer moves onto the widget first, as a hand would, then presses and releases.
    QCursor::setPos(global);
    QCoreApplication::processEvents();
    deliverMouse(handle, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    deliverMouse(handle, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    QCoreApplication::processEvents();
    m_log.append({{QStringLiteral("event"), QStringLiteral("cardClick")},
                  {QStringLiteral("window"), window->objectName()},
                  {QStringLiteral("widget"), name},
                  {QStringLiteral("pos"), QJsonArray{global.x(), global.y()}}});
    return true;
}

bool ScenarioRunner::saveCard(const QJsonObject& step, QString* error)
{
    KivFrameWindow* window = requireCard(step, error);
    if (!window)
        return false;
    const QString given = step.value(QLatin1String("path")).toString();
    if (given.isEmpty()) {
        *error = QStringLiteral("path: expected a PNG file name");
        return false;
    }
    const QString path = QDir(m_saveFolder).absoluteFilePath(given);
    const int margin = qBound(0, step.value(QLatin1String("margin")).toInt(0), 256);
    const QImage card = window->renderToImage();
    QImage shot = card;
    if (margin > 0) {
        // On a light backdrop, so that the card's rounded and translucent edges show.
        shot = QImage(card.width() + 2 * margin, card.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
        shot.fill(kBackdrop);
        QPainter painter(&shot);
        painter.drawImage(margin, margin, card);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!shot.save(path, "PNG")) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    m_log.append({{QStringLiteral("event"), QStringLiteral("cardSaved")},
                  {QStringLiteral("window"), window->objectName()},
                  {QStringLiteral("path"), path},
                  {QStringLiteral("size"), QJsonArray{card.width(), card.height()}}});
    return true;
}

bool ScenarioRunner::screen(const QJsonObject& step, QString* error)
{
    const QJsonArray size = step.value(QLatin1String("size")).toArray();
    const int width = size.size() == 2 ? size[0].toInt() : 0;
    const int height = size.size() == 2 ? size[1].toInt() : 0;
    if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide) {
        *error = QStringLiteral("size: expected [width, height] in pixels");
        return false;
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        *error = QStringLiteral("no screen");
        return false;
    }
    // The window system reports a new geometry for the primary screen, as it does when
    // a real display changes its mode.
    const QRect geometry(0, 0, width, height);
    QWindowSystemInterface::handleScreenGeometryChange(primary, geometry, geometry);
    QWindowSystemInterface::flushWindowSystemEvents();
    if (primary->geometry() != geometry) {
        *error = QStringLiteral("the screen kept its size");
        return false;
    }
    m_log.append(
        {{QStringLiteral("event"), QStringLiteral("screen")}, {QStringLiteral("size"), QJsonArray{width, height}}});
    return true;
}
