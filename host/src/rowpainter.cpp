#include "hostkit/rowpainter.h"

#include "hostapi/indicatortext.h"

#include <QCursor>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace {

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

} // namespace

HeadlessRowPainter::Laid HeadlessRowPainter::layOut(IndicatorView view, UID_T uid)
{
    Laid laid;
    laid.entries = m_registry.handlers(view);
    QList<int> orders;
    for (const auto& entry : std::as_const(laid.entries))
        orders.append(entry.handler->orderValue(0, 0));
    QList<int> index(laid.entries.size());
    std::iota(index.begin(), index.end(), 0);
    std::stable_sort(index.begin(), index.end(), [&](int a, int b) { return orders[a] < orders[b]; });

    QList<HostIndicatorRegistry::Entry> sorted;
    TreeUser user(uid);
    int x = 0;
    for (int i : index) {
        const auto& entry = laid.entries[i];
        Cell cell;
        cell.handlerClass = entry.className;
        cell.order = orders[i];
        cell.x = x;
        cell.width = std::max(0, entry.handler->indicatorWidth(&user, 0, 0));
        x += cell.width;
        sorted.append(entry);
        laid.cells.append(cell);
    }
    laid.entries = sorted;
    return laid;
}

int HeadlessRowPainter::cellAt(const Laid& laid, int rowX)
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

HeadlessRowPainter::Row HeadlessRowPainter::paintRow(IndicatorView view, UID_T uid)
{
    const Laid laid = layOut(view, uid);
    Row row;
    row.uid = uid;
    int total = 0;
    for (const Cell& cell : std::as_const(laid.cells))
        total += cell.width;
    row.image = QImage(std::max(1, total), kRowHeight, QImage::Format_ARGB32_Premultiplied);
    row.image.fill(Qt::transparent);
    QPainter painter(&row.image);
    row.cells = paintLaid(painter, QPointF(0, 0), kRowHeight, laid, uid);
    painter.end();
    return row;
}

QList<HeadlessRowPainter::Cell> HeadlessRowPainter::paintCells(QPainter& painter, const QPointF& origin, int height,
                                                               IndicatorView view, UID_T uid)
{
    return paintLaid(painter, origin, height, layOut(view, uid), uid);
}

QList<HeadlessRowPainter::Cell> HeadlessRowPainter::paintLaid(QPainter& painter, const QPointF& origin, int height,
                                                              const Laid& laid, UID_T uid)
{
    QList<Cell> cells = laid.cells;
    TreeUser user(uid);
    for (int i = 0; i < cells.size(); ++i) {
        Cell& cell = cells[i];
        // A handler may have been deleted by an earlier one's call.
        if (laid.entries[i].object.isNull())
            continue;
        const QRectF rect(origin.x() + cell.x, origin.y(), cell.width, height);
        painter.save();
        cell.painted = laid.entries[i].handler->paintIndicator(&painter, rect, &user, 0);
        painter.restore();
    }
    return cells;
}

QString HeadlessRowPainter::hover(IndicatorView view, UID_T uid, int rowX, const QPoint& globalPos, QWidget* parent)
{
    return tooltip(view, uid, rowX, parent, &globalPos);
}

QString HeadlessRowPainter::showTooltip(IndicatorView view, UID_T uid, int rowX, QWidget* parent)
{
    return tooltip(view, uid, rowX, parent, nullptr);
}

QString HeadlessRowPainter::tooltip(IndicatorView view, UID_T uid, int rowX, QWidget* parent, const QPoint* cursorTo)
{
    const Laid laid = layOut(view, uid);
    const int at = cellAt(laid, rowX);
    if (at < 0 || laid.entries[at].object.isNull())
        return QString();
    if (cursorTo)
        QCursor::setPos(*cursorTo);
    TreeUser user(uid);
    laid.entries[at].handler->showCustomTooltip(parent, &user, 0, 0);
    return laid.cells[at].handlerClass;
}

QString HeadlessRowPainter::click(IndicatorView view, UID_T uid, int rowX)
{
    const Laid laid = layOut(view, uid);
    const int at = cellAt(laid, rowX);
    if (at < 0 || laid.entries[at].object.isNull())
        return QString();
    laid.entries[at].handler->onClicked(uid);
    return laid.cells[at].handlerClass;
}

QString HeadlessRowPainter::describeRow(IndicatorView view, UID_T uid)
{
    const Laid laid = layOut(view, uid);
    TreeUser user(uid);
    QStringList texts;
    for (const auto& entry : std::as_const(laid.entries)) {
        auto* speaker = qobject_cast<ITreeIndicatorText*>(entry.object.data());
        if (!speaker)
            continue;
        const QString text = speaker->indicatorText(&user);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(QStringLiteral(", "));
}
