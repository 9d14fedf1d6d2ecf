/*
 * Keeps the radio buttons of a group exclusive: buttonChecked() unchecks the others and then emits
 * checkedChanged().
 */
#include "kivfw/kivbuttongroup.h"

#include "kivfw/kivradiobutton.h"

KivButtonGroup::KivButtonGroup(QGraphicsItem* parent)
    : KivWidget(parent)
{
}

KivButtonGroup::~KivButtonGroup() = default;

// The search goes through all levels below the group, so buttons inside containers are found; the
// group() test leaves out those that belong to another group.
QList<KivRadioButton*> KivButtonGroup::buttons() const
{
    QList<KivRadioButton*> own;
    for (KivRadioButton* button : findChildren<KivRadioButton*>()) {
        if (button->group() == this)
            own.append(button);
    }
    return own;
}

KivRadioButton* KivButtonGroup::checkedButton() const
{
    for (KivRadioButton* button : buttons()) {
        if (button->isChecked())
            return button;
    }
    return nullptr;
}

void KivButtonGroup::buttonChecked(KivRadioButton* checked)
{
    for (KivRadioButton* button : buttons()) {
        if (button != checked)
            button->setChecked(false);
    }
    Q_EMIT checkedChanged(checked);
}
