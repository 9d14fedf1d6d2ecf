/*
 * Places layout items by anchors, which give each edge of an item as a distance from a named side
 * of the parent. KivAnchor::parse() reads an anchor from text and resolve() turns it into a
 * rectangle for a given parent. The layout keeps its items in the order they were added, each with
 * an optional anchor, and resolves them anew whenever it gets a geometry. An item without an
 * anchor sits in the top-left corner at its preferred size.
 */
#include "kivfw/kivanchorlayout.h"

#include "layoutnumber.h"

#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace {

std::optional<KivAnchor::Side> sideFromName(QStringView name)
{
    if (name == QLatin1String("Left"))
        return KivAnchor::Left;
    if (name == QLatin1String("Right"))
        return KivAnchor::Right;
    if (name == QLatin1String("Top"))
        return KivAnchor::Top;
    if (name == QLatin1String("Bottom"))
        return KivAnchor::Bottom;
    return std::nullopt;
}

// Offsets count inwards from their side, so those from the right and bottom are subtracted: in a
// parent reaching from 0 to 200, Right with 10 is x = 190.
qreal edge(KivAnchor::Side from, qreal offset, const QRectF& parent)
{
    switch (from) {
    case KivAnchor::Left:
        return parent.left() + offset;
    case KivAnchor::Right:
        return parent.right() - offset;
    case KivAnchor::Top:
        return parent.top() + offset;
    case KivAnchor::Bottom:
        return parent.bottom() - offset;
    }
    return 0;
}

} // namespace

// Expects four items in the order left, right, top, bottom edge, as in
// "Left:10|Right:10|Top:5|Top:25". One bad item refuses the whole text. Side names are
// case-sensitive.
std::optional<KivAnchor> KivAnchor::parse(const QString& text)
{
    const QStringList items = text.split(QLatin1Char('|'));
    if (items.size() != 4)
        return std::nullopt;
    Side sides[4];
    qreal offsets[4];
    for (int i = 0; i < 4; ++i) {
        const QStringList parts = items.at(i).split(QLatin1Char(':'));
        if (parts.size() != 2)
            return std::nullopt;
        const std::optional<Side> side = sideFromName(QStringView(parts.at(0)).trimmed());
        const std::optional<double> offset = layoutNumber(parts.at(1));
        if (!side || !offset)
            return std::nullopt;
        // The first two items measure horizontally, the last two vertically.
        const bool horizontal = *side == Left || *side == Right;
        if (horizontal != (i < 2))
            return std::nullopt;
        sides[i] = *side;
        offsets[i] = *offset;
    }
    KivAnchor anchor;
    anchor.leftFrom = sides[0];
    anchor.left = offsets[0];
    anchor.rightFrom = sides[1];
    anchor.right = offsets[1];
    anchor.topFrom = sides[2];
    anchor.top = offsets[2];
    anchor.bottomFrom = sides[3];
    anchor.bottom = offsets[3];
    return anchor;
}

// In a parent of 200 by 100 at the origin, "Left:10|Right:10|Top:5|Top:25" gives x from 10 to 190
// and y from 5 to 25.
QRectF KivAnchor::resolve(const QRectF& parent) const
{
    const qreal x1 = edge(leftFrom, left, parent);
    const qreal x2 = edge(rightFrom, right, parent);
    const qreal y1 = edge(topFrom, top, parent);
    const qreal y2 = edge(bottomFrom, bottom, parent);
    // When the parent is too small, the far edge stops at the near one, so the size is never
    // negative: in a width of 15, Left:10 and Right:10 give 10 and 5, hence a width of 0.
    return QRectF(QPointF(x1, y1), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

KivAnchorLayout::KivAnchorLayout(QGraphicsLayoutItem* parent)
    : QGraphicsLayout(parent)
{
    // Without this, a top-level layout takes its margins from the style, which would shift the
    // anchored edges inwards.
    setContentsMargins(0, 0, 0, 0);
}

KivAnchorLayout::~KivAnchorLayout()
{
    for (const Entry& entry : std::as_const(m_entries)) {
        // An item still attached would, on deletion, take itself out through removeAt() and change
        // m_entries during this loop. Items not owned by the layout are only detached.
        entry.item->setParentLayoutItem(nullptr);
        if (entry.item->ownedByLayout())
            delete entry.item;
    }
}

void KivAnchorLayout::addItem(QGraphicsLayoutItem* item, const std::optional<KivAnchor>& anchor)
{
    // Takes the item out of the layout it was in before. This comes ahead of the append, so an
    // item added again to this layout moves to the end with its new anchor and is not listed
    // twice.
    addChildLayoutItem(item);
    m_entries.append({item, anchor});
    invalidate();
}

// The answer is the same for an item without an anchor and for one that is not in this layout.
std::optional<KivAnchor> KivAnchorLayout::anchorOf(const QGraphicsLayoutItem* item) const
{
    for (const Entry& entry : m_entries) {
        if (entry.item == item)
            return entry.anchor;
    }
    return std::nullopt;
}

int KivAnchorLayout::count() const
{
    return int(m_entries.size());
}

QGraphicsLayoutItem* KivAnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

// Detaches the item without deleting it, so it is the caller's from here on.
void KivAnchorLayout::removeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.at(index).item->setParentLayoutItem(nullptr);
    m_entries.removeAt(index);
    invalidate();
}

void KivAnchorLayout::setGeometry(const QRectF& rect)
{
    QGraphicsLayout::setGeometry(rect);
    qreal left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    // Anchors are measured from the area inside the margins, not from the layout's own rectangle.
    const QRectF contents = rect.adjusted(left, top, -right, -bottom);
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.anchor) {
            entry.item->setGeometry(entry.anchor->resolve(contents));
        } else {
            entry.item->setGeometry(QRectF(contents.topLeft(), entry.item->effectiveSizeHint(Qt::PreferredSize)));
        }
    }
}

QSizeF KivAnchorLayout::sizeHint(Qt::SizeHint which, const QSizeF&) const
{
    // The layout sets no limits of its own: anchored edges follow the parent at whatever size it
    // gets.
    if (which == Qt::MinimumSize)
        return QSizeF(0, 0);
    if (which == Qt::MaximumSize)
        return QSizeF(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Enough room for every item measured from the top-left corner.
    qreal width = 0;
    qreal height = 0;
    for (const Entry& entry : m_entries) {
        if (!entry.anchor)
            continue;
        const KivAnchor& a = *entry.anchor;
        // The offset of the right edge is its distance from the left side, not a width: Left:10
        // with Left:60 needs 60. An edge measured from the right moves with the parent and so asks
        // for no room, and the same goes for heights.
        if (a.leftFrom == KivAnchor::Left && a.rightFrom == KivAnchor::Left)
            width = std::max(width, a.right);
        if (a.topFrom == KivAnchor::Top && a.bottomFrom == KivAnchor::Top)
            height = std::max(height, a.bottom);
    }
    qreal left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    return QSizeF(width + left + right, height + top + bottom);
}
