#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QList>
#include <QString>

class KivFrameWindow;
class KivWidget;

// What a screen reader finds in a frame window. The widgets live in a graphics scene,
// which Qt's accessibility does not reach, so the framework answers for them itself
// (through QAccessible's factory): the window lists the widgets that say something —
// buttons, clickable pictures, texts, named pictures — in the order of the layout
// file, and leaves out containers, backgrounds and whatever is hidden.
namespace KivAccessible {

// The widget's role for a screen reader; NoRole: not exposed (a container, a picture
// nobody named, an empty text).
QAccessible::Role roleOf(const KivWidget* widget);
// Its name: the name it was given, else its text, else its tooltip.
QString nameOf(const KivWidget* widget);
// The visible exposed widgets of a window, in layout order.
QList<KivWidget*> exposedWidgets(const KivFrameWindow* frame);
// Tells a listening screen reader that an exposed widget changed.
void notify(KivWidget* widget, QAccessible::Event event);

} // namespace KivAccessible

// The frame window: a window whose children are its exposed widgets.
class KivFrameWindowAccessible : public QAccessibleWidget
{
public:
    explicit KivFrameWindowAccessible(KivFrameWindow* frame);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    KivFrameWindow* frame() const;
};

// One exposed widget; buttons and clickable pictures and labels also take a press.
class KivWidgetAccessible : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit KivWidgetAccessible(KivWidget* widget);

    QAccessibleInterface* parent() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QWindow* window() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    KivWidget* widget() const;
    KivFrameWindow* frame() const;
    bool takesPress() const;
};
