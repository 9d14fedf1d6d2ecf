/*
 * Starts with a fixed blue background colour, and fills its content with the colorize colour when
 * the policy allows it and that colour is not fully transparent.
 */
#include "kivfw/kivthemecolorwidget.h"

#include <QPainter>

KivThemeColorWidget::KivThemeColorWidget(QGraphicsItem* parent)
    : KivWidget(parent)
{
    setBackgroundColor(QColor(43, 132, 211));
}

KivThemeColorWidget::~KivThemeColorWidget() = default;

void KivThemeColorWidget::paintContent(QPainter* painter, const QRectF& rect)
{
    // fromRgba keeps the alpha, which constructing a QColor directly from the QRgb would drop.
    if (colorizePolicy() != UnColorableFlag && qAlpha(colorizeColor()) > 0)
        painter->fillRect(rect, QColor::fromRgba(colorizeColor()));
}
