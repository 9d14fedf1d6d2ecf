/*
 * Paints a picture over the widget's area, with the frame type passed on to KivTheme::drawImage().
 * Both setters store their value and request a repaint, so they can be called in either order.
 */
#include "kivfw/kivframeitem.h"

KivFrameItem::KivFrameItem(QGraphicsItem* parent)
    : KivWidget(parent)
{
}

KivFrameItem::~KivFrameItem() = default;

void KivFrameItem::setImage(const QString& path)
{
    m_imagePath = path;
    m_picture.setPath(path);
    update();
}

void KivFrameItem::setFrameType(int frameType)
{
    m_frameType = frameType;
    update();
}

void KivFrameItem::paintContent(QPainter* painter, const QRectF& rect)
{
    KivTheme::drawImage(painter, rect, m_picture.forPainter(painter), m_frameType);
}

KivFrameItemEx::KivFrameItemEx(QGraphicsItem* parent)
    : KivFrameItem(parent)
{
}

KivFrameItemEx::~KivFrameItemEx() = default;
