/*
 * Lays out and paints the indicators of one user's row, and routes hovers, clicks and text queries
 * to the handler under a position. Each operation starts with layOut, which takes the view's
 * handlers from the registry, sorts them and gives each a cell; the same rules thus decide where a
 * badge is drawn and where it is hit. Painting reuses scratch lists and canvases whose painters
 * stay open between rows. Handlers are foreign code that may paint another row or delete a handler
 * in mid-call, so the scratch is claimed and objects are checked before use.
 */
#include "hostkit/rowpainter.h"

#include "hostapi/indicatortext.h"

#include <QCursor>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

// Lives on the stack for one operation, so a handler must not keep the pointer.
class TreeUser final : public ITreeIndicatorUser
{
public:
    explicit TreeUser(UID_T uid)
        : m_uid(uid)
    {
    }
    UID_T uid() const override { return m_uid; }

private:
    UID_T m_uid;
};

// Holds the painter's scratch lists for one row; a row painted meanwhile gets its own.
class ScratchClaim
{
public:
    explicit ScratchClaim(bool& inUse)
        : m_inUse(inUse)
    {
        m_inUse = true;
    }
    ~ScratchClaim() { m_inUse = false; }
    ScratchClaim(const ScratchClaim&) = delete;
    ScratchClaim& operator=(const ScratchClaim&) = delete;

private:
    bool& m_inUse;
};

} // namespace

HostRowPainter::~HostRowPainter()
{
    for (const auto& canvas : m_canvases) {
        // A painter must end before the image it paints on is destroyed.
        if (canvas && canvas->painter.isActive())
            canvas->painter.end();
    }
}

// Taken right after begin(), before a handler has touched the painter; restore() returns to this
// state between badges.
void HostRowPainter::PainterDefaults::capture(const QPainter& painter)
{
    transform = painter.worldTransform();
    window = painter.window();
    viewport = painter.viewport();
    pen = painter.pen();
    brush = painter.brush();
    brushOrigin = painter.brushOrigin();
    background = painter.background();
    backgroundMode = painter.backgroundMode();
    font = painter.font();
    opacity = painter.opacity();
    compositionMode = painter.compositionMode();
    renderHints = painter.renderHints();
    layoutDirection = painter.layoutDirection();
}

void HostRowPainter::PainterDefaults::restore(QPainter& painter) const
{
    // Each compared first: setting what did not change would cost more than the badge.
    if (painter.worldTransform() != transform || !painter.worldMatrixEnabled()) {
        // The matrix can be switched off while its value is unchanged, so the flag is checked as
        // well as the value.
        painter.setWorldMatrixEnabled(true);
        painter.setWorldTransform(transform);
    }
    if (painter.window() != window || painter.viewport() != viewport || !painter.viewTransformEnabled()) {
        painter.setViewTransformEnabled(true);
        painter.setWindow(window);
        painter.setViewport(viewport);
    }
    // A newly begun painter has no clip, so clipping is switched off instead of compared.
    if (painter.hasClipping())
        painter.setClipping(false);
    if (painter.pen() != pen)
        painter.setPen(pen);
    if (painter.brush() != brush)
        painter.setBrush(brush);
    if (painter.brushOrigin() != brushOrigin)
        painter.setBrushOrigin(brushOrigin);
    if (painter.background() != background)
        painter.setBackground(background);
    if (painter.backgroundMode() != backgroundMode)
        painter.setBackgroundMode(backgroundMode);
    if (painter.font() != font)
        painter.setFont(font);
    if (painter.opacity() != opacity)
        painter.setOpacity(opacity);
    if (painter.compositionMode() != compositionMode)
        painter.setCompositionMode(compositionMode);
    if (painter.renderHints() != renderHints) {
        // setRenderHints only changes the bits it is given: the first call clears hints a handler
        // added, the second brings back those it cleared.
        painter.setRenderHints(~renderHints, false);
        painter.setRenderHints(renderHints, true);
    }
    if (painter.layoutDirection() != layoutDirection)
        painter.setLayoutDirection(layoutDirection);
}

// Fills laid from scratch. The entries stay in registration order, order lists their indices as
// displayed, and cells follow order: order values 5, 2, 5 give the order 1, 0, 2.
void HostRowPainter::layOut(const HostIndicatorRegistry& registry, IndicatorView view, UID_T uid, Laid& laid)
{
    laid.entries = registry.handlers(view);
    laid.orderValues.clear();
    laid.order.clear();
    laid.cells.clear();
    for (const auto& entry : std::as_const(laid.entries))
        laid.orderValues.append(entry.handler->orderValue(0, 0));
    // Ascending, equal values in registration order: an insertion sort is stable and, unlike
    // std::stable_sort, needs no buffer (a row has a handful of handlers).
    for (int i = 0; i < laid.orderValues.size(); ++i) {
        qsizetype at = laid.order.size();
        laid.order.append(i);
        // Only strictly greater values move up, which leaves equal ones in registration order.
        for (; at > 0 && laid.orderValues[laid.order[at - 1]] > laid.orderValues[i]; --at)
            laid.order[at] = laid.order[at - 1];
        laid.order[at] = i;
    }

    TreeUser user(uid);
    int x = 0;
    for (const int i : std::as_const(laid.order)) {
        const auto& entry = laid.entries.at(i); // at(): the registry's list stays shared
        Cell cell;
        cell.handlerClass = entry.className;
        cell.order = laid.orderValues[i];
        cell.x = x;
        // A negative width counts as 0 and would otherwise pull later cells left: widths 16, -1
        // and 20 give x 0, 16 and 16.
        cell.width = std::max(0, entry.handler->indicatorWidth(&user, 0, 0));
        x += cell.width;
        laid.cells.append(cell);
    }
}

// Cells are numbered as displayed, entries as registered; order translates between them.
const HostIndicatorRegistry::Entry& HostRowPainter::entryOfCell(const Laid& laid, int cell)
{
    return laid.entries[laid.order[cell]];
}

// A negative rowX asks for the first cell with a width. Otherwise the right edge is exclusive:
// with widths 16 and 20, x 15 hits the first cell, 16 the second and 36 none. A cell of width 0 is
// not hit.
int HostRowPainter::cellAt(const Laid& laid, int rowX)
{
    if (rowX < 0) {
        for (int i = 0; i < laid.cells.size(); ++i)
            if (laid.cells[i].width > 0)
                return i;
        return -1;
    }
    for (int i = 0; i < laid.cells.size(); ++i) {
        const Cell& cell = laid.cells[i];
        if (rowX >= cell.x && rowX < cell.x + cell.width)
            return i;
    }
    return -1;
}

int HostRowPainter::rowWidth(const Laid& laid)
{
    int total = 0;
    for (const Cell& cell : laid.cells)
        total += cell.width;
    // At least 1, because a QImage of width 0 is null and cannot be painted on.
    return std::max(1, total);
}

// Finds a canvas of this exact size or replaces one in turn, the oldest slot first. The caller
// gets it with an open painter and a handedOut image of its own to write into.
HostRowPainter::Canvas& HostRowPainter::canvas(const QSize& size)
{
    for (const auto& kept : m_canvases) {
        if (kept && kept->painted.size() == size) {
            // The last row's image is left to a caller who still holds it.
            if (!kept->handedOut.isDetached())
                kept->handedOut = QImage(size, QImage::Format_ARGB32_Premultiplied);
            return *kept;
        }
    }
    auto& slot = m_canvases[m_nextCanvas];
    m_nextCanvas = (m_nextCanvas + 1) % kCanvases;
    if (!slot)
        slot = std::make_unique<Canvas>();
    // The painter must let go of the old image before the assignment below replaces it.
    if (slot->painter.isActive())
        slot->painter.end();
    slot->painted = QImage(size, QImage::Format_ARGB32_Premultiplied);
    slot->handedOut = QImage(size, QImage::Format_ARGB32_Premultiplied);
    slot->painter.begin(&slot->painted);
    slot->defaults.capture(slot->painter);
    return *slot;
}

HostRowPainter::Row HostRowPainter::paintRow(IndicatorView view, UID_T uid)
{
    // The scratch is taken when a handler, called for one row, asks for another. That inner row
    // must not overwrite the lists and canvas still in use, so it gets its own.
    if (m_scratchInUse)
        return paintRowAlone(view, uid);
    const ScratchClaim claim(m_scratchInUse);
    layOut(m_registry, view, uid, m_scratch);
    Canvas& row = canvas(QSize(rowWidth(m_scratch), kRowHeight));
    // The canvas still shows the last row painted at this size.
    row.painted.fill(Qt::transparent);
    paintLaid(row.painter, QPointF(0, 0), kRowHeight, m_scratch, uid, &row.defaults);
    // The pixels are copied out because the painter stays open on painted. Both images have the
    // same size and format, hence the same byte count, and canvas() has made sure that handedOut
    // is not shared with an earlier caller.
    std::memcpy(row.handedOut.bits(), row.painted.constBits(), std::size_t(row.painted.sizeInBytes()));
    return Row{uid, m_scratch.cells, row.handedOut};
}

// Does what paintRow does with a layout, image and painter of its own, so it can run inside
// another row's painting.
HostRowPainter::Row HostRowPainter::paintRowAlone(IndicatorView view, UID_T uid)
{
    Laid laid;
    layOut(m_registry, view, uid, laid);
    QImage image(QSize(rowWidth(laid), kRowHeight), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintLaid(painter, QPointF(0, 0), kRowHeight, laid, uid, nullptr);
    painter.end();
    return Row{uid, laid.cells, image};
}

// Paints into the caller's painter, whose state is not known here; passing no defaults makes
// paintLaid save and restore around each handler.
QList<HostRowPainter::Cell> HostRowPainter::paintCells(QPainter& painter, const QPointF& origin, int height,
                                                       IndicatorView view, UID_T uid)
{
    if (m_scratchInUse) {
        Laid laid;
        layOut(m_registry, view, uid, laid);
        paintLaid(painter, origin, height, laid, uid, nullptr);
        return laid.cells;
    }
    const ScratchClaim claim(m_scratchInUse);
    layOut(m_registry, view, uid, m_scratch);
    paintLaid(painter, origin, height, m_scratch, uid, nullptr);
    return m_scratch.cells;
}

// Calls the handlers in display order and notes in each cell what the handler returned. After each
// one the painter is put back, so a pen or clip set by one badge does not reach the next.
void HostRowPainter::paintLaid(QPainter& painter, const QPointF& origin, int height, Laid& laid, UID_T uid,
                               const PainterDefaults* defaults)
{
    TreeUser user(uid);
    for (int i = 0; i < laid.cells.size(); ++i) {
        Cell& cell = laid.cells[i];
        const auto& entry = entryOfCell(laid, i);
        // A handler may have been deleted by an earlier one's call.
        if (entry.object.isNull())
            continue;
        // Cell positions count from the row's left edge; origin moves them to where the row lies
        // in the painter.
        const QRectF rect(origin.x() + cell.x, origin.y(), cell.width, height);
        if (defaults) {
            cell.painted = entry.handler->paintIndicator(&painter, rect, &user, 0);
            defaults->restore(painter);
        } else {
            painter.save();
            cell.painted = entry.handler->paintIndicator(&painter, rect, &user, 0);
            painter.restore();
        }
    }
}

// Unlike showTooltip, this also moves the real mouse pointer to globalPos.
QString HostRowPainter::hover(IndicatorView view, UID_T uid, int rowX, const QPoint& globalPos, QWidget* parent)
{
    return tooltip(view, uid, rowX, parent, &globalPos);
}

QString HostRowPainter::showTooltip(IndicatorView view, UID_T uid, int rowX, QWidget* parent)
{
    return tooltip(view, uid, rowX, parent, nullptr);
}

QString HostRowPainter::tooltip(IndicatorView view, UID_T uid, int rowX, QWidget* parent, const QPoint* cursorTo)
{
    // A local layout leaves the shared scratch alone, so this also works while a row is being
    // painted.
    Laid laid;
    layOut(m_registry, view, uid, laid);
    const int at = cellAt(laid, rowX);
    // The object is checked again because a handler may have gone during the layout.
    if (at < 0 || entryOfCell(laid, at).object.isNull())
        return QString();
    // The pointer moves only once a cell has been found, and before the handler shows its tooltip.
    if (cursorTo)
        QCursor::setPos(*cursorTo);
    TreeUser user(uid);
    entryOfCell(laid, at).handler->showCustomTooltip(parent, &user, 0, 0);
    return laid.cells[at].handlerClass;
}

QString HostRowPainter::click(IndicatorView view, UID_T uid, int rowX)
{
    Laid laid;
    layOut(m_registry, view, uid, laid);
    const int at = cellAt(laid, rowX);
    if (at < 0 || entryOfCell(laid, at).object.isNull())
        return QString();
    entryOfCell(laid, at).handler->onClicked(uid);
    // The name comes from the local layout, so it can be returned even if the click deleted the
    // handler.
    return laid.cells[at].handlerClass;
}

// Joins the handlers' texts in display order. A cell of width 0 is asked as well.
QString HostRowPainter::describeRow(IndicatorView view, UID_T uid)
{
    Laid laid;
    layOut(m_registry, view, uid, laid);
    TreeUser user(uid);
    QStringList texts;
    for (int i = 0; i < laid.cells.size(); ++i) {
        // Null both for a handler whose object is gone and for one without the text interface;
        // either is skipped.
        auto* speaker = qobject_cast<ITreeIndicatorText*>(entryOfCell(laid, i).object.data());
        if (!speaker)
            continue;
        const QString text = speaker->indicatorText(&user);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(QStringLiteral(", "));
}
