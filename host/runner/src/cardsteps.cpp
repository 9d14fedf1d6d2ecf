// The steps that act on the component's open card: a real click on one of its widgets,
// a snapshot of it, and the screens it is placed on.
#include "hostrunner/eventlog.h"
#include "hostrunner/scenariorunner.h"

#include "cardprobe.h"

#include "hostkit/virtualscreens.h"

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

// Largest side a screen may have; readScreen also uses it to bound how far an origin may lie from
// 0. The value itself is still accepted.
constexpr int kMaxScreenSide = 16384;
const QColor kBackdrop(236, 236, 240);

// Finds the card a step works on. Without a "window" member the name is empty, and findVisible
// then takes the first visible window. On null, *error is already set, so a caller only has to
// return false.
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
    // Both positions describe the same point: local counts from the window's corner, global from
    // the desktop's origin.
    QWindowSystemInterface::handleMouseEvent(window, QPointF(local), QPointF(global), state, button, type);
    // The event may only have been queued so far. Flushing has it handled before this returns, so
    // a press is dealt with before the release is sent.
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace

// Turns a widget name into a point on the screen and clicks there through the window system. The
// events are addressed to the window, not to the widget, so normal hit testing decides what
// receives them.
bool ScenarioRunner::clickCard(const QJsonObject& step, QString* error)
{
    KivFrameWindow* window = requireCard(step, error);
    if (!window)
        return false;
    const QString name = step.value(QLatin1String("widget")).toString();
    // findChild takes a null name as "any child", so a step without "widget" would get an
    // arbitrary one; the empty test that follows turns that into an error.
    auto* widget = window->findChild<KivWidget*>(name);
    if (name.isEmpty() || !widget) {
        *error = QStringLiteral("widget: no widget named \"%1\" on the card").arg(name);
        return false;
    }
    if (!widget->isVisible()) {
        *error = QStringLiteral("widget: \"%1\" is hidden").arg(name);
        return false;
    }
    // Must come before the mapping: the click point is calculated from the widget's rectangle and
    // place in the scene, which a pending layout could still change.
    window->updateLayoutNow();
    // The widget's centre goes from item to scene to viewport, then to the window, then to the
    // screen. With the viewport at (4, 30) in the window, a centre at (50, 20) in the viewport
    // becomes local (54, 50).
    const QPoint inView = window->mapFromScene(widget->mapToScene(widget->rect().center()));
    const QPoint local = window->viewport()->mapTo(window, inView);
    const QPoint global = window->mapToGlobal(local);
    // A widget has a QWindow only once its native window exists, and the mouse events need one as
    // their target.
    QWindow* handle = window->windowHandle();
    if (!handle) {
        *error = QStringLiteral("the card has no window");
        return false;
    }
    // The pointer moves onto the widget first, as a hand would, then presses and releases.
    QCursor::setPos(global);
    // Lets the effects of the pointer's move be handled before the button goes down.
    QCoreApplication::processEvents();
    // The state holds the buttons down after the event: the left one for the press, none for the
    // release. The button argument names the one that changed, so it is the left one both times.
    deliverMouse(handle, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    deliverMouse(handle, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    QCoreApplication::processEvents();
    m_log.append({{QStringLiteral("event"), QStringLiteral("cardClick")},
                  {QStringLiteral("window"), window->objectName()},
                  {QStringLiteral("widget"), name},
                  {QStringLiteral("pos"), QJsonArray{global.x(), global.y()}}});
    return true;
}

// Writes the card as a PNG, optionally with a margin around it. The logged size is the card's own:
// a 300 by 200 card with margin 10 gives a 320 by 220 picture but reports [300, 200].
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
    // A relative name is resolved against the save folder; an absolute one stays as given.
    const QString path = QDir(m_saveFolder).absoluteFilePath(given);
    // A missing margin counts as 0, and others are clamped: -5 becomes 0 and 1000 becomes 256.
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
    // The result is not checked here: if the folder could not be made, the save that follows fails
    // and reports the path.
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

// Accepts two forms of step. A "screens" member takes precedence and "size" is then ignored.
bool ScenarioRunner::screen(const QJsonObject& step, QString* error)
{
    if (step.contains(QLatin1String("screens")))
        return screens(step.value(QLatin1String("screens")).toArray(), error);
    const QJsonArray size = step.value(QLatin1String("size")).toArray();
    // A list of any length but two gives 0, as does an element that is no number, so the range
    // check rejects both cases.
    const int width = size.size() == 2 ? size[0].toInt() : 0;
    const int height = size.size() == 2 ? size[1].toInt() : 0;
    if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide) {
        *error = QStringLiteral("size: expected [width, height] in pixels");
        return false;
    }
    // One screen at (0, 0) of this size, as when a real display changes its mode.
    const QRect geometry(0, 0, width, height);
    if (!virtualscreens::setScreens({{geometry, 1.0}}, error))
        return false;
    // Success from setScreens is not enough: Qt's primary screen must show the new geometry before
    // the event is logged.
    if (!QGuiApplication::primaryScreen() || QGuiApplication::primaryScreen()->geometry() != geometry) {
        *error = QStringLiteral("the screen kept its size");
        return false;
    }
    m_log.append(
        {{QStringLiteral("event"), QStringLiteral("screen")}, {QStringLiteral("size"), QJsonArray{width, height}}});
    return true;
}

namespace {

// One entry of a screens list: {"geometry": [x, y, w, h], "ratio": r}.
bool readScreen(const QJsonValue& entry, int index, virtualscreens::Screen* screen, QString* error)
{
    const QJsonArray geometry = entry.toObject().value(QLatin1String("geometry")).toArray();
    const qreal ratio = entry.toObject().value(QLatin1String("ratio")).toDouble(1.0);
    // The length test comes first, so the elements are read only when there are four. An entry
    // that is no object yields an empty list and fails here too.
    const bool sized = geometry.size() == 4 && geometry[2].toInt() > 0 && geometry[3].toInt() > 0
                    && geometry[2].toInt() <= kMaxScreenSide && geometry[3].toInt() <= kMaxScreenSide;
    // Origins may be negative, for a screen left of or above the one at (0, 0): [-1920, 0, 1920,
    // 1080] passes.
    if (!sized || qAbs(geometry[0].toInt()) > kMaxScreenSide || qAbs(geometry[1].toInt()) > kMaxScreenSide) {
        *error = QStringLiteral("screens[%1].geometry: expected [x, y, width, height] in pixels").arg(index);
        return false;
    }
    if (ratio < 1.0 || ratio > 4.0) {
        *error = QStringLiteral("screens[%1].ratio: expected a device pixel ratio from 1 to 4").arg(index);
        return false;
    }
    *screen = {QRect(geometry[0].toInt(), geometry[1].toInt(), geometry[2].toInt(), geometry[3].toInt()), ratio};
    return true;
}

} // namespace

// Reads the whole list before applying it, so one bad entry leaves the screens untouched. The
// event reports the values as read, so an omitted ratio appears as 1.
bool ScenarioRunner::screens(const QJsonArray& list, QString* error)
{
    if (list.isEmpty()) {
        *error = QStringLiteral("screens: expected a list of {\"geometry\": [x, y, w, h], \"ratio\": r}");
        return false;
    }
    QList<virtualscreens::Screen> screens;
    QJsonArray reported;
    for (int i = 0; i < list.size(); ++i) {
        virtualscreens::Screen screen;
        if (!readScreen(list.at(i), i, &screen, error))
            return false;
        screens.append(screen);
        const QRect& g = screen.geometry;
        reported.append(QJsonObject{{QStringLiteral("geometry"), QJsonArray{g.x(), g.y(), g.width(), g.height()}},
                                    {QStringLiteral("ratio"), screen.devicePixelRatio}});
    }
    if (!virtualscreens::setScreens(screens, error))
        return false;
    m_log.append({{QStringLiteral("event"), QStringLiteral("screen")}, {QStringLiteral("screens"), reported}});
    return true;
}
