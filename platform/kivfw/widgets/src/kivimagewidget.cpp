#include "kivfw/kivimagewidget.h"

KivImageWidget::KivImageWidget(QGraphicsItem* parent)
    : KivWidget(parent)
{
    setAcceptClick(true);
}

KivImageWidget::~KivImageWidget() = default;

void KivImageWidget::setImagePath(const QString& path)
{
    m_imagePath = path;
    m_pixmap = KivTheme::getImage(path);
    updateGeometry();
    update();
}

void KivImageWidget::setPixmap(const QPixmap& pixmap)
{
    m_imagePath.clear();
    m_pixmap = pixmap;
    updateGeometry();
    update();
}

void KivImageWidget::setFrameType(int frameType)
{
    m_frameType = frameType;
    update();
}

void KivImageWidget::paintContent(QPainter* painter, const QRectF& rect)
{
    KivTheme::drawImage(painter, rect, m_pixmap, m_frameType);
}

QSizeF KivImageWidget::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const
{
    if (which == Qt::PreferredSize && !m_pixmap.isNull())
        return m_pixmap.size();
    return KivWidget::sizeHint(which, constraint);
}
