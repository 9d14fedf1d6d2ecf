/*
 * Shows one picture, given by path or as a ready pixmap, through a KivThemePicture member that
 * reads it when first needed. Both picture setters hand the source to that member, then ask for a
 * new layout and a repaint. Painting takes the form that suits the painter's pixel ratio.
 */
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
    m_picture.setPath(path);
    updateGeometry();
    update();
}

void KivImageWidget::setPixmap(const QPixmap& pixmap)
{
    // A photo that could not be read leaves what is shown (the placeholder) as it is.
    if (pixmap.isNull())
        return;
    m_imagePath.clear();
    m_picture.setPixmap(pixmap);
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
    KivTheme::drawImage(painter, rect, m_picture.forPainter(painter), m_frameType);
}

QSizeF KivImageWidget::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const
{
    // A picture without a size, such as one never set, leaves the hint to the base class.
    if (measuresContent(which) && !m_picture.size().isEmpty())
        return m_picture.size();
    return KivWidget::sizeHint(which, constraint);
}
