#pragma once

#include <QColor>
#include <QGraphicsWidget>
#include <QPointF>
#include <QString>

// Base of the framework's scene-graph widgets. A KivWidget's QObject parent follows its
// parent item, so every widget of a frame window is found by object name with
// QObject::findChild on the window.
class KivWidget : public QGraphicsWidget
{
    Q_OBJECT
public:
    enum DragPolicy { DragDefault = 0, DragWindow = 1, NotDragWindow = 2 };
    Q_ENUM(DragPolicy)
    enum ColorizePolicy { ColorableFlag = 0, UnColorableFlag = 1 };
    Q_ENUM(ColorizePolicy)

    explicit KivWidget(QGraphicsItem* parent = nullptr);
    ~KivWidget() override;

    // Until its window is first laid out, a widget whose size hints change marks only its
    // own hints stale, and one that is shown does not size itself to them (see
    // KivFrameWindow): Qt's widget would resize itself to its new bounds, or have its
    // parents' layouts measure the whole tree again, on every change.
    void updateGeometry() override;

    void setFixSize(const QSizeF& size);
    void setFixWidth(qreal width);
    void setFixHeight(qreal height);
    // Shows or hides the widget; a hidden widget gives its place in a box layout up.
    void setVisible2(bool visible);

    void setDragPolicy(int policy);
    int dragPolicy() const { return m_dragPolicy; }

    void setColorizePolicy(ColorizePolicy policy) { m_colorizePolicy = policy; }
    ColorizePolicy colorizePolicy() const { return m_colorizePolicy; }
    // Recolours the widget with the theme colour; the base stores it and passes it on to
    // the child widgets. Widgets with UnColorableFlag keep their look.
    virtual void colorize(QRgb color);
    QRgb colorizeColor() const { return m_colorizeColor; }

    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    // Overlay painted while the mouse is over the widget; alpha 0 paints nothing.
    void setHoverColor(const QColor& color);
    QColor hoverColor() const { return m_hoverColor; }

    void setAcceptHover(bool accept);
    bool acceptHover() const { return acceptHoverEvents(); }
    void setAcceptClick(bool accept) { m_acceptClick = accept; }
    bool acceptClick() const { return m_acceptClick; }
    void setHandHover(bool hand);
    bool handHover() const { return m_handHover; }
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }

    // What a screen reader says for the widget; empty: its own text, else its tooltip.
    void setAccessibleName(const QString& name);
    QString accessibleName() const { return m_accessibleName; }
    void setAccessibleDescription(const QString& description);
    QString accessibleDescription() const { return m_accessibleDescription; }
    // A click without the mouse (a screen reader's press): clicked(), when the widget takes clicks.
    bool click();

Q_SIGNALS:
    void clicked();
    void entered();
    void leaved();

protected:
    // Whether a widget that measures its content (a text, a picture) answers which from
    // it: its preferred size, while it is shown. Hidden, it takes no room in a layout and
    // is measured once shown (Qt asks every laid-out widget for all its hints, and
    // measuring shapes a text or reads a picture's header).
    bool measuresContent(Qt::SizeHint which) const { return which == Qt::PreferredSize && isVisible(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // What the widget shows between its background colour and its hover overlay.
    virtual void paintContent(QPainter* painter, const QRectF& rect);

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void followParentItem();
    QWidget* hostWindow() const;

    int m_dragPolicy = DragDefault;
    ColorizePolicy m_colorizePolicy = ColorableFlag;
    QRgb m_colorizeColor = 0;
    QColor m_backgroundColor;
    QColor m_hoverColor;
    bool m_acceptClick = false;
    bool m_handHover = false;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QString m_accessibleName;
    QString m_accessibleDescription;
    QPoint m_dragStartScreen;
    QPoint m_dragStartWindow;
};
