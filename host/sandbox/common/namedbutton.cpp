/*
 * Makes a push button that its parent, when given, owns and deletes.
 */
#include "namedbutton.h"

#include <QPushButton>

QPushButton* namedButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(objectName);
    return made;
}
