/*
 * Answers Qt's accessibility queries for widgets that live in a graphics scene. A factory gives a
 * frame window one kind of interface and a widget with a role another. The window's children are a
 * flat list, gathered afresh from the widget tree on each query, so an index holds only until
 * widgets are added, hidden or renamed. roleOf() decides what is in that list, and the factory and
 * notify() ask it too.
 */
#include "kivaccessible.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivpushbutton.h"
#include "kivfw/kivradiobutton.h"
#include "kivfw/kivwidget.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QVariant>

namespace {

// Walks depth first, a widget before its children. A widget without a role is left out but its
// children are still visited, while a hidden one cuts off its whole subtree.
void collectExposed(const QObject* parent, QList<KivWidget*>& out)
{
    // QObject children keep the layout file's order, which is the order to read them in;
    // the items' own order follows their z values.
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<KivWidget*>(child);
        if (!widget || !widget->isVisible())
            continue;
        if (KivAccessible::roleOf(widget) != QAccessible::NoRole)
            out.append(widget);
        collectExposed(widget, out);
    }
}

// Null leaves the object to Qt's other factories. Qt keeps the interface it gets here for as long
// as the object lives, so the interface works out role, name and state at each call instead of
// storing them.
QAccessibleInterface* createInterface(const QString&, QObject* object)
{
    if (auto* frame = qobject_cast<KivFrameWindow*>(object))
        return new KivFrameWindowAccessible(frame);
    auto* widget = qobject_cast<KivWidget*>(object);
    if (widget && KivAccessible::roleOf(widget) != QAccessible::NoRole)
        return new KivWidgetAccessible(widget);
    return nullptr;
}

// The framework answers for its widgets from the moment it is loaded.
void installInterfaceFactory()
{
    QAccessible::installFactory(createInterface);
}

} // namespace

// Runs during static initialization, so no caller has to register the factory before the first
// window opens.
Q_CONSTRUCTOR_FUNCTION(installInterfaceFactory)

namespace KivAccessible {

QString nameOf(const KivWidget* widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    // Labels, buttons and the classes that come through the dynamic-create table.
    const QString text = widget->property("text").toString();
    // A class without a text property gives an invalid QVariant, which converts to an empty string
    // and so leads on to the tooltip.
    return text.isEmpty() ? widget->toolTip() : text;
}

// The order of the tests matters. Buttons and pictures with the hand get their role before the
// name is looked at, so they are exposed even unnamed. The rest need a name: a named label that
// takes clicks is a link, and without clicks it is static text.
QAccessible::Role roleOf(const KivWidget* widget)
{
    if (qobject_cast<const KivPushButton*>(widget))
        return QAccessible::PushButton;
    if (qobject_cast<const KivRadioButton*>(widget))
        return QAccessible::RadioButton;
    // A picture that shows the hand is one to click (the photo, the car).
    if (qobject_cast<const KivImageWidget*>(widget) && widget->handHover())
        return QAccessible::PushButton;
    if (nameOf(widget).isEmpty())
        return QAccessible::NoRole;
    if (qobject_cast<const KivLabelWidget*>(widget) && widget->acceptClick())
        return QAccessible::Link;
    return QAccessible::StaticText;
}

QList<KivWidget*> exposedWidgets(const KivFrameWindow* frame)
{
    QList<KivWidget*> widgets;
    // The root widget itself is never listed, only what lies below it. A null frame gives an empty
    // list.
    if (frame && frame->rootWidget())
        collectExposed(frame->rootWidget(), widgets);
    return widgets;
}

void notify(KivWidget* widget, QAccessible::Event event)
{
    // Widgets of a window nobody sees yet (a card being built and filled) say nothing.
    if (!QAccessible::isActive() || !widget->scene() || widget->scene()->views().isEmpty()
        || !widget->scene()->views().constFirst()->isVisible() || roleOf(widget) == QAccessible::NoRole)
        return;
    QAccessibleEvent changed(widget, event);
    QAccessible::updateAccessibility(&changed);
}

} // namespace KivAccessible

KivFrameWindowAccessible::KivFrameWindowAccessible(KivFrameWindow* frame)
    : QAccessibleWidget(frame, QAccessible::Window)
{
}

// The constructor accepts only a KivFrameWindow, so the static cast holds. Once the window is gone
// the result is null, which exposedWidgets() accepts.
KivFrameWindow* KivFrameWindowAccessible::frame() const
{
    return static_cast<KivFrameWindow*>(widget());
}

int KivFrameWindowAccessible::childCount() const
{
    return static_cast<int>(KivAccessible::exposedWidgets(frame()).size());
}

QAccessibleInterface* KivFrameWindowAccessible::child(int index) const
{
    // value() gives null for an index out of range, and Qt answers a null object with a null
    // interface.
    return QAccessible::queryAccessibleInterface(KivAccessible::exposedWidgets(frame()).value(index));
}

int KivFrameWindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // An object that is not a KivWidget casts to null, which is not in the list, so the answer is
    // -1.
    return static_cast<int>(KivAccessible::exposedWidgets(frame()).indexOf(qobject_cast<KivWidget*>(child->object())));
}

QAccessibleInterface* KivFrameWindowAccessible::childAt(int x, int y) const
{
    // The last in layout order is drawn over the ones before it (a button on the photo).
    const QList<KivWidget*> widgets = KivAccessible::exposedWidgets(frame());
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(*it);
        // The point and rect() are both in screen coordinates, so they compare directly.
        if (candidate && candidate->rect().contains(x, y))
            return candidate;
    }
    return nullptr;
}

KivWidgetAccessible::KivWidgetAccessible(KivWidget* widget)
    : QAccessibleObject(widget)
{
}

// QAccessibleObject holds its object through a guarded pointer. A screen reader may keep this
// interface after the widget is deleted; the result is then null and has to be tested before use.
KivWidget* KivWidgetAccessible::widget() const
{
    return static_cast<KivWidget*>(object());
}

// Null while the widget is in no scene, its scene has no view, or the first view is not a
// KivFrameWindow.
KivFrameWindow* KivWidgetAccessible::frame() const
{
    const KivWidget* own = widget();
    if (!own || !own->scene() || own->scene()->views().isEmpty())
        return nullptr;
    return qobject_cast<KivFrameWindow*>(own->scene()->views().constFirst());
}

// The parent is the window even for a widget nested in others. This has to match the window's flat
// child list and the childCount() of 0 here.
QAccessibleInterface* KivWidgetAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(frame());
}

QWindow* KivWidgetAccessible::window() const
{
    const KivFrameWindow* view = frame();
    // The handle is null until the top-level window has been created natively.
    return view ? view->window()->windowHandle() : nullptr;
}

QString KivWidgetAccessible::text(QAccessible::Text t) const
{
    const KivWidget* own = widget();
    if (!own)
        return QString();
    if (t == QAccessible::Name)
        return KivAccessible::nameOf(own);
    if (t == QAccessible::Description) {
        if (!own->accessibleDescription().isEmpty())
            return own->accessibleDescription();
        const auto* label = qobject_cast<const KivLabelWidget*>(own);
        const QString tip = label ? label->shownToolTip() : own->toolTip();
        // A tooltip that already serves as the name is not repeated: with only the tooltip "Close"
        // set on a button, the name is "Close" and the description is empty.
        return tip != KivAccessible::nameOf(own) ? tip : QString();
    }
    return QString();
}

QRect KivWidgetAccessible::rect() const
{
    const KivWidget* own = widget();
    const KivFrameWindow* view = frame();
    if (!own || !view)
        return QRect();
    // Scene coordinates become viewport pixels, rounded outwards so that the widget is covered
    // whole: one reaching from 10.4 to 20.2 gives 10 to 21, a width of 11. Only the corner is then
    // moved to screen coordinates; the size stays the same.
    const QRect inView = view->viewportTransform().mapRect(own->sceneBoundingRect()).toAlignedRect();
    return QRect(view->viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

QAccessible::Role KivWidgetAccessible::role() const
{
    const KivWidget* own = widget();
    return own ? KivAccessible::roleOf(own) : QAccessible::NoRole;
}

QAccessible::State KivWidgetAccessible::state() const
{
    QAccessible::State state;
    const KivWidget* own = widget();
    if (!own) {
        state.invalid = true;
        return state;
    }
    const KivFrameWindow* view = frame();
    // A widget can be visible in its scene while its window is hidden or missing; that counts as
    // invisible too.
    state.invisible = !own->isVisible() || !view || !view->isVisible();
    state.disabled = !own->isEnabled();
    state.hotTracked = own->isHovered();
    state.pressed = own->isPressed();
    if (const auto* radio = qobject_cast<const KivRadioButton*>(own)) {
        state.checkable = true;
        state.checked = radio->isChecked();
    }
    state.linked = role() == QAccessible::Link;
    return state;
}

// Decides both whether the press is listed and whether it is carried out. A disabled button keeps
// its role but offers no press, and neither does static text that accepts clicks.
bool KivWidgetAccessible::takesPress() const
{
    const KivWidget* own = widget();
    if (!own || !own->acceptClick() || !own->isEnabled())
        return false;
    const QAccessible::Role kind = role();
    return kind == QAccessible::PushButton || kind == QAccessible::RadioButton || kind == QAccessible::Link;
}

void* KivWidgetAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The caller gets a void pointer and casts it back to the action interface. That is the second
    // base class, at another address than the first, so the cast has to be made here before the
    // type is lost.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
}

QStringList KivWidgetAccessible::actionNames() const
{
    return takesPress() ? QStringList{pressAction()} : QStringList();
}

void KivWidgetAccessible::doAction(const QString& actionName)
{
    // The widget may have been disabled or deleted since the actions were listed, so takesPress()
    // is asked again; it also ensures that widget() is not null.
    if (actionName == pressAction() && takesPress())
        widget()->click();
}

QStringList KivWidgetAccessible::keyBindingsForAction(const QString&) const
{
    return QStringList();
}
