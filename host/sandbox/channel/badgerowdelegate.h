#pragma once

#include "hostkit/rowpainter.h"

#include <QStyledItemDelegate>

// Paints a user row the way the host does: the badges of every handler registered
// for the view, laid out by the host kit's row painter at the start of the row, and
// the nick name after them as plain text. The mouse resting on a badge (Qt's tool
// tip event) calls that handler's showCustomTooltip where the cursor is; a click on
// a badge calls its onClicked. Rows without a user id (sub-channels) paint as usual.
class BadgeRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kMargin = 4;

    // uidRole: the model role holding the row's user id (qulonglong).
    BadgeRowDelegate(HostRowPainter& painter, IndicatorView view, int uidRole, QObject* parent = nullptr);

    // Where the badges of a row start, in view coordinates.
    static QPoint badgeOrigin(const QRect& rowRect);
    // How far painted badges reach from that origin: a handler may draw wider than
    // it measured (the mic queue's notice button for a user without a level).
    static int badgeExtent(const QList<HostRowPainter::Cell>& cells);
    // The middle of the handler's badge in a row laid out as cells, in the row's
    // coordinates; null when the handler has no cell wider than 0 there.
    static QPoint badgeCentre(const QRect& rowRect, const QList<HostRowPainter::Cell>& cells,
                              const QString& handlerClass);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    bool uidOf(const QModelIndex& index, UID_T* uid) const;

    HostRowPainter& m_painter;
    IndicatorView m_view;
    int m_uidRole;
};
