#pragma once

#include "kivfw/kivtheme.h"
#include "kivfw/kivthemepicture.h"
#include "kivfw/kivwidget.h"

// A picture; clicks, entering and leaving are reported (clicked(), entered(), leaved()).
class KivImageWidget : public KivWidget
{
    Q_OBJECT
    Q_PROPERTY(QString imagePath READ imagePath WRITE setImagePath)
    Q_PROPERTY(int frameType READ frameType WRITE setFrameType)
public:
    explicit KivImageWidget(QGraphicsItem* parent = nullptr);
    ~KivImageWidget() override;

    void setImagePath(const QString& path);
    QString imagePath() const { return m_imagePath; }
    // Shows a picture that has no path (a cropped photo); the path is cleared. A null
    // picture changes nothing: the picture shown until then stays.
    void setPixmap(const QPixmap& pixmap);
    QPixmap pixmap() const { return m_picture.pixmap(); }
    void setFrameType(int frameType);
    int frameType() const { return m_frameType; }

protected:
    void paintContent(QPainter* painter, const QRectF& rect) override;
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint) const override;

private:
    QString m_imagePath;
    KivThemePicture m_picture;
    int m_frameType = KivFrameFit;
};
