/*
 * A widget without contents of its own that expands in both directions to take up spare layout
 * space.
 */
#include "kivfw/kivspaceritem.h"

KivSpacerItem::KivSpacerItem(QGraphicsItem* parent)
    : KivWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFlag(ItemHasNoContents);
}

KivSpacerItem::~KivSpacerItem() = default;
