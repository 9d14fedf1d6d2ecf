/*
 * Declares a container that reports checks among its radio buttons; it declares no field for the
 * selection, which lives in each button's own flag.
 */
#pragma once

#include "kivfw/kivradiobutton.h"
#include "kivfw/kivwidget.h"

#include <QList>

// A container whose radio buttons exclude each other.
class KivButtonGroup : public KivWidget
{
    Q_OBJECT
public:
    explicit KivButtonGroup(QGraphicsItem* parent = nullptr);
    ~KivButtonGroup() override;

    QList<KivRadioButton*> buttons() const;
    KivRadioButton* checkedButton() const;

Q_SIGNALS:
    void checkedChanged(KivRadioButton* button);

private:
    // buttonChecked is private, so this friendship is what lets a radio button call it.
    friend class KivRadioButton;
    void buttonChecked(KivRadioButton* button);
};
