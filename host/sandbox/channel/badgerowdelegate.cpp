/*
 * Paints user rows as badges followed by the nick and id, and turns tool tips and clicks on a row
 * into calls on the shared row painter. A row counts as a user row when uidOf finds an id under
 * the given role; other rows go to QStyledItemDelegate for painting, tool tips and events.
 * Painting and hit testing both measure from badgeOrigin, so the x passed to showTooltip and click
 * lies in the same coordinates as the painted cells. The row painter is held by reference and must
 * outlive the delegate.
 */
#include "badgerowdelegate.h"

#include "common/visibletext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

BadgeRowDelegate::BadgeRowDelegate(HostRowPainter& painter, IndicatorView view, int uidRole, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_painter(painter)
    , m_view(view)
    , m_uidRole(uidRole)
{
}

QPoint BadgeRowDelegate::badgeOrigin(const QRect& rowRect)
{
    return QPoint(rowRect.left() + kMargin, rowRect.top());
}

int BadgeRowDelegate::badgeExtent(const QList<HostRowPainter::Cell>& cells)
{
    int extent = 0;
    // A cell at x 20 with width 16 that painted 30 pixels reaches to 50, not 36. No cells gives 0,
    // which paint takes as no gap before the nick.
    for (const HostRowPainter::Cell& cell : cells)
        extent = std::max(extent, cell.x + std::max(cell.width, static_cast<int>(cell.painted)));
    return extent;
}

QPoint BadgeRowDelegate::badgeCentre(const QRect& rowRect, const QList<HostRowPainter::Cell>& cells,
                                     const QString& handlerClass)
{
    const QPoint origin = badgeOrigin(rowRect);
    // Cells of zero width are passed over, as they have no middle to point at. With the row's left
    // at 0, a cell at x 20 and width 16 gives 4 + 20 + 8 = 32.
    for (const HostRowPainter::Cell& cell : cells)
        if (cell.handlerClass == handlerClass && cell.width > 0)
            return QPoint(origin.x() + cell.x + cell.width / 2, rowRect.center().y());
    return QPoint();
}

bool BadgeRowDelegate::uidOf(const QModelIndex& index, UID_T* uid) const
{
    const QVariant value = index.data(m_uidRole);
    // A missing role marks a row without a user, not a zero id: a row that holds 0 is still a user
    // row.
    if (!value.isValid())
        return false;
    *uid = value.value<qulonglong>();
    return true;
}

void BadgeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    UID_T uid = 0;
    if (!uidOf(index, &uid)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // Must follow initStyleOption, which fills in the text. With it emptied the style draws the
    // background and selection, and the nick is drawn once, after the badges.
    panel.text.clear();
    // The model's own text: the style option's has its line breaks turned into separators.
    const QString nick = visibleText(index.data(Qt::DisplayRole).toString());
    QStyle* style = panel.widget ? panel.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, panel.widget);

    const QPoint origin = badgeOrigin(option.rect);
    // The cells come back from the painting itself, so the text can start after what was really
    // drawn: an extent of 40 puts it 4 + 40 + 6 = 50 pixels in, an extent of 0 only 4.
    const int extent = badgeExtent(m_painter.paintCells(*painter, origin, option.rect.height(), m_view, uid));

    // Plain text on one line: markup stays markup, a line break shows as a mark.
    const QRect textRect = option.rect.adjusted(kMargin + extent + (extent > 0 ? 6 : 0), 0, -kMargin, 0);
    const QFontMetrics metrics(option.font);
    const QString idText = QStringLiteral("  %1").arg(uid);
    // The id's width is set aside first, so a narrow row shortens the nick and not the id.
    const int idWidth = metrics.horizontalAdvance(idText);
    const QString shown = metrics.elidedText(nick.isEmpty() ? QStringLiteral("(no nick)") : nick, Qt::ElideRight,
                                             std::max(0, textRect.width() - idWidth), Qt::TextSingleLine);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Receives the bounds of the drawn nick, whose width shifts the id to just behind it.
    QRect drawn;
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown, &drawn);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
    painter->drawText(textRect.adjusted(drawn.width(), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      idText);
    painter->restore();
}

QSize BadgeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), kRowHeight));
    return size;
}

bool BadgeRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    UID_T uid = 0;
    if (!event || event->type() != QEvent::ToolTip || !uidOf(index, &uid))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const int rowX = event->pos().x() - badgeOrigin(option.rect).x();
    // Left of the origin is the row's margin, where no badge can be.
    if (rowX < 0)
        return false;
    return !m_painter.showTooltip(m_view, uid, rowX, view->viewport()).isEmpty();
}

bool BadgeRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    UID_T uid = 0;
    // Acts on the release alone; presses and moves keep the base class's handling.
    if (event->type() != QEvent::MouseButtonRelease || !uidOf(index, &uid))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const int rowX = static_cast<int>(mouse->position().x()) - badgeOrigin(option.rect).x();
    if (rowX < 0)
        return false;
    return !m_painter.click(m_view, uid, rowX).isEmpty();
}
