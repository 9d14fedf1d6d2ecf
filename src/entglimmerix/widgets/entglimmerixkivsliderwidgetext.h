#pragma once

#include <kivfw/kivwidget.h>

#include <QPointF>
#include <QSize>
#include <QString>

class KivFrameItem;
class QGraphicsLineItem;

// A small horizontal slider: a 3-pixel track, the selected part from the left end to the
// thumb and a 10-pixel thumb with a hover picture. Its value runs from 0.0 to 1.0.
class entglimmerixKivSliderWidgetExt : public KivWidget
{
    Q_OBJECT
    Q_PROPERTY(QString thumbImage READ thumbImage WRITE setThumbImage)
    Q_PROPERTY(QString backImage READ backImage WRITE setBackImage)
    Q_PROPERTY(QString selectImage READ selectImage WRITE setSelectImage)
    Q_PROPERTY(bool progressCombo READ progressCombo WRITE setProgressCombo)
    Q_PROPERTY(qreal progressValue READ value WRITE setValue)
public:
    explicit entglimmerixKivSliderWidgetExt(QGraphicsItem* parent = nullptr);
    ~entglimmerixKivSliderWidgetExt() override;

    // "normal,hover": exactly two non-empty paths; anything else changes nothing.
    void setThumbImage(const QString& paths);
    QString thumbImage() const { return QString(); }
    void setBackImage(const QString& path);
    QString backImage() const { return QString(); }
    void setSelectImage(const QString& path);
    QString selectImage() const { return QString(); }
    // Progress mode shows a dotted line instead of the selected part, from the next layout on.
    void setProgressCombo(bool on) { m_progressMode = on; }
    bool progressCombo() const { return m_progressMode; }

    void setValue(qreal value);
    qreal value() const { return m_value; }

    void colorize(QRgb color) override;

    // The parts, for whoever draws or checks the slider.
    KivFrameItem* thumbItem() const { return m_thumb; }
    KivFrameItem* selectedItem() const { return m_selected; }
    KivFrameItem* backgroundItem() const { return m_background; }
    QString thumbPicture() const { return m_thumbPicture; }
    QString thumbHoverPicture() const { return m_thumbHoverPicture; }

Q_SIGNALS:
    void valueChanged(qreal value);

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void layoutParts();

    QGraphicsLineItem* m_progressLine = nullptr;
    KivFrameItem* m_selected = nullptr;
    KivFrameItem* m_thumb = nullptr;
    KivFrameItem* m_background = nullptr;
    QString m_thumbPicture;
    QString m_thumbHoverPicture;
    QString m_selectedPicture;
    qreal m_value = 1.0;
    qreal m_progressFactor = 0.0;
    bool m_dragging = false;
    QPointF m_dragOffset;
    bool m_progressMode = false;
    QSize m_thumbSize;
};
