/*
 * Base graphics widget that adds fixed sizes, colour layers, hover and click signals, window
 * dragging and accessibility notices to QGraphicsWidget. Painting goes from background to content
 * to hover colour, using state that the setters and hover handlers keep. Mouse press, move and
 * release work as one sequence: the press decides whether the widget takes the button, moves shift
 * the host window, and the release ends both and may emit clicked. Layout requests go to the frame
 * window while it defers layout.
 */
#include "kivfw/kivwidget.h"

#include "kivaccessible.h"
#include "kivfw/kivframewindow.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

void KivWidget::updateGeometry()
{
    // The base layout item still drops its cached size hints, but the request stops at the window
    // instead of starting Qt's own relayout for this change.
    if (KivFrameWindow* window = KivFrameWindow::windowOf(this); window && window->defersLayout()) {
        QGraphicsLayoutItem::updateGeometry();
        window->markLayoutStale();
        return;
    }
    QGraphicsWidget::updateGeometry();
}

KivWidget::KivWidget(QGraphicsItem* parent)
    : QGraphicsWidget(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    // While the base constructor runs, this class's itemChange() is not yet reachable, so a parent
    // passed to it must be followed here.
    followParentItem();
}

KivWidget::~KivWidget() = default;

void KivWidget::setFixSize(const QSizeF& size)
{
    setMinimumSize(size);
    setMaximumSize(size);
    setPreferredSize(size);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KivWidget::setFixWidth(qreal width)
{
    setMinimumWidth(width);
    setMaximumWidth(width);
    setPreferredWidth(width);
    // Only the horizontal policy becomes fixed; the vertical one is read back and kept.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Fixed);
    setSizePolicy(policy);
}

void KivWidget::setFixHeight(qreal height)
{
    setMinimumHeight(height);
    setMaximumHeight(height);
    setPreferredHeight(height);
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    setSizePolicy(policy);
}

void KivWidget::setVisible2(bool visible)
{
    setVisible(visible);
    // Tells a surrounding layout that the widget's visibility changed, so that it can share out
    // the space again.
    updateGeometry();
}

void KivWidget::setDragPolicy(int policy)
{
    m_dragPolicy = policy;
}

void KivWidget::colorize(QRgb color)
{
    if (m_colorizePolicy != UnColorableFlag && m_colorizeColor != color) {
        m_colorizeColor = color;
        update();
    }
    // Children are visited even if this widget is uncolorable or already has the colour, so a
    // container can stay as it is while its contents change. A child that is not a KivWidget ends
    // the walk along its branch.
    for (QGraphicsItem* child : childItems()) {
        if (auto* widget = qobject_cast<KivWidget*>(child->toGraphicsObject()))
            widget->colorize(color);
    }
}

void KivWidget::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void KivWidget::setHoverColor(const QColor& color)
{
    m_hoverColor = color;
    update();
}

void KivWidget::setAcceptHover(bool accept)
{
    setAcceptHoverEvents(accept);
}

void KivWidget::setHandHover(bool hand)
{
    m_handHover = hand;
    if (hand) {
        setAcceptHoverEvents(true);
        setCursor(Qt::PointingHandCursor);
    } else {
        // Hover events stay accepted when the hand is turned off; only the cursor goes back.
        unsetCursor();
    }
}

void KivWidget::setAccessibleName(const QString& name)
{
    // An unchanged name is not announced again.
    if (m_accessibleName == name)
        return;
    m_accessibleName = name;
    KivAccessible::notify(this, QAccessible::NameChanged);
}

void KivWidget::setAccessibleDescription(const QString& description)
{
    if (m_accessibleDescription == description)
        return;
    m_accessibleDescription = description;
    KivAccessible::notify(this, QAccessible::DescriptionChanged);
}

bool KivWidget::click()
{
    // A disabled widget or one that takes no clicks answers false and emits nothing.
    if (!m_acceptClick || !isEnabled())
        return false;
    Q_EMIT clicked();
    return true;
}

void KivWidget::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF area = rect();
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0)
        painter->fillRect(area, m_backgroundColor);
    paintContent(painter, area);
    // Drawn over the content, so the hover colour needs some transparency for the content to show
    // through.
    if (m_hovered && m_hoverColor.isValid() && m_hoverColor.alpha() > 0)
        painter->fillRect(area, m_hoverColor);
}

void KivWidget::paintContent(QPainter*, const QRectF&)
{
}

QVariant KivWidget::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // A widget shown before its window's first layout does not size itself to its hints
    // (Qt's widget measures its whole subtree for it): the layout sizes it.
    // The variant's conversion to bool costs more than the rest: it is read last, and once
    // the change is made the item's own flag is read instead.
    if (change == ItemVisibleChange && !testAttribute(Qt::WA_Resized) && value.toBool()) {
        if (KivFrameWindow* window = KivFrameWindow::windowOf(this); window && window->defersLayout())
            setAttribute(Qt::WA_Resized);
    }
    // This notice comes after the change, when parentItem() already gives the new parent.
    if (change == ItemParentHasChanged)
        followParentItem();
    else if (change == ItemVisibleHasChanged)
        KivAccessible::notify(this, isVisible() ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    return QGraphicsWidget::itemChange(change, value);
}

void KivWidget::followParentItem()
{
    // The QObject tree mirrors the item tree so that lookups by object name work; a
    // top-level item keeps the QObject parent it was given (the window's scene).
    if (QGraphicsItem* parent = parentItem()) {
        if (QGraphicsObject* object = parent->toGraphicsObject())
            QObject::setParent(object);
    }
}

QWidget* KivWidget::hostWindow() const
{
    // With several views the first one decides the window. Callers must expect null while there is
    // no scene or view.
    if (!scene() || scene()->views().isEmpty())
        return nullptr;
    return scene()->views().constFirst()->window();
}

void KivWidget::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = true;
    update();
    Q_EMIT entered();
    QGraphicsWidget::hoverEnterEvent(event);
}

void KivWidget::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = false;
    update();
    Q_EMIT leaved();
    QGraphicsWidget::hoverLeaveEvent(event);
}

void KivWidget::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Dragging needs a window to move. A widget that neither drags nor takes clicks ignores the
    // press, so an item beneath it can get it.
    const bool drags = m_dragPolicy == DragWindow && hostWindow();
    if (event->button() != Qt::LeftButton || (!m_acceptClick && !drags)) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = true;
    if (drags) {
        m_dragging = true;
        m_dragStartScreen = event->screenPos();
        m_dragStartWindow = hostWindow()->pos();
    }
    update();
}

void KivWidget::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // The new place is computed from the start points, so moves do not add up errors: a press at
    // (500, 300) with the window at (100, 100), then the pointer at (520, 310), puts the window at
    // (120, 110).
    if (m_dragging) {
        if (QWidget* window = hostWindow())
            window->move(m_dragStartWindow + (event->screenPos() - m_dragStartScreen));
    }
}

void KivWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    m_dragging = false;
    update();
    // The press must have been taken here and the button let go inside the widget. The state is
    // cleared before the signal, so slots see a released widget.
    if (wasPressed && m_acceptClick && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT clicked();
}
