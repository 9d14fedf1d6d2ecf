#pragma once

#include <QObject>

class QWidget;

// Value widgets (combo boxes, spin boxes) inside a scrolling panel take the wheel only
// once they have the focus: a wheel turned to scroll the panel passes over them to the
// panel instead of changing the value under the pointer on its way.
class WheelGuard : public QObject
{
    Q_OBJECT
public:
    // Guards every combo box and spin box below root; the guard is a child of root.
    static void guardValueWidgets(QWidget& root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
