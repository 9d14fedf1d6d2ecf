#pragma once

#include "kivfw/kivwidget.h"

// Empty space in a box layout: it stretches unless a fixed size is given.
class KivSpacerItem : public KivWidget
{
    Q_OBJECT
public:
    explicit KivSpacerItem(QGraphicsItem* parent = nullptr);
    ~KivSpacerItem() override;
};
