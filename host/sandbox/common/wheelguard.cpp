#include "wheelguard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

void WheelGuard::guardValueWidgets(QWidget& root)
{
    auto* guard = new WheelGuard(&root);
    QList<QWidget*> widgets;
    for (QComboBox* box : root.findChildren<QComboBox*>())
        widgets.append(box);
    for (QAbstractSpinBox* box : root.findChildren<QAbstractSpinBox*>())
        widgets.append(box);
    for (QWidget* widget : std::as_const(widgets)) {
        // Their default, wheel focus, hands them the focus before the wheel arrives.
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->installEventFilter(guard);
    }
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->hasFocus())
        return false;
    // Ignored and filtered: the application hands the wheel on to the parents.
    event->ignore();
    return true;
}
