#pragma once

#include "kivfw/kivtheme.h"
#include "kivfw/kivthemepicture.h"
#include "kivfw/kivwidget.h"

// A picture drawn over the whole widget by its frame type.
class KivFrameItem : public KivWidget
{
    Q_OBJECT
    Q_PROPERTY(QString imagePath READ image WRITE setImage)
    Q_PROPERTY(int frameType READ frameType WRITE setFrameType)
public:
    explicit KivFrameItem(QGraphicsItem* parent = nullptr);
    ~KivFrameItem() override;

    void setImage(const QString& path);
    QString image() const { return m_imagePath; }
    void setFrameType(int frameType);
    int frameType() const { return m_frameType; }

protected:
    void paintContent(QPainter* painter, const QRectF& rect) override;

private:
    QString m_imagePath;
    KivThemePicture m_picture;
    int m_frameType = KivFrameOnePiece;
};

// A framed item that reports the mouse entering and leaving it (entered(), leaved()).
class KivFrameItemEx : public KivFrameItem
{
    Q_OBJECT
public:
    explicit KivFrameItemEx(QGraphicsItem* parent = nullptr);
    ~KivFrameItemEx() override;
};
