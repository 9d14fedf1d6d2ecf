#pragma once

#include "kivfw/kivwidget.h"

// A container filled with the theme colour: the colourise colour once the theme has
// given one, its background colour before.
class KivThemeColorWidget : public KivWidget
{
    Q_OBJECT
public:
    explicit KivThemeColorWidget(QGraphicsItem* parent = nullptr);
    ~KivThemeColorWidget() override;

protected:
    void paintContent(QPainter* painter, const QRectF& rect) override;
};
