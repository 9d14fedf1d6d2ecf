#pragma once

#include "hostkit/indicatorregistry.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <array>
#include <memory>

class QWidget;

// Paints one row of a view the way the host does, into an image (headless) or into
// a view's painter: the view's handlers are sorted by orderValue (ascending; equal
// values keep registration order), each is asked indicatorWidth for the row's user,
// the cells are laid out left to right with those widths, and then every handler
// paints its cell (also one of width 0: the handler decides whether it draws).
// Hover and click go to the handler whose cell holds the row position.
//
// A row's paint allocates nothing once the painter has painted a row of that width: the
// lay-out's lists and the row's image are kept and filled again, unless the caller still
// holds the last row's image or cells (then they are left to it and new ones are made).
class HostRowPainter
{
public:
    static constexpr int kRowHeight = 20;

    struct Cell
    {
        QString handlerClass;
        int order = 0;
        int x = 0;
        int width = 0;      // indicatorWidth's answer
        double painted = 0; // paintIndicator's answer
    };

    struct Row
    {
        UID_T uid = 0;
        QList<Cell> cells;
        QImage image; // the whole row, transparent where nothing was drawn
    };

    explicit HostRowPainter(HostIndicatorRegistry& registry)
        : m_registry(registry)
    {
    }
    ~HostRowPainter();
    HostRowPainter(const HostRowPainter&) = delete;
    HostRowPainter& operator=(const HostRowPainter&) = delete;

    // Measures and paints one row.
    Row paintRow(IndicatorView view, UID_T uid);
    // Measures the row and paints its cells into painter, the first at origin, each
    // height pixels high. Answers the cells.
    QList<Cell> paintCells(QPainter& painter, const QPointF& origin, int height, IndicatorView view, UID_T uid);

    // Measures the row, puts the cursor at globalPos (QCursor::setPos) and calls
    // showCustomTooltip on the handler under rowX; a negative rowX means the middle
    // of the first cell wider than 0. Answers that handler's class, empty when no
    // cell holds the position.
    QString hover(IndicatorView view, UID_T uid, int rowX, const QPoint& globalPos, QWidget* parent);
    // The same where the cursor already is: the mouse rests on the row.
    QString showTooltip(IndicatorView view, UID_T uid, int rowX, QWidget* parent);
    // The same for onClicked.
    QString click(IndicatorView view, UID_T uid, int rowX);

    // What the row's badges say, in cell order, for the row's accessible description:
    // the texts of the handlers that offer ITreeIndicatorText, empty ones left out.
    QString describeRow(IndicatorView view, UID_T uid);

private:
    // The view's handlers and their cells, in cell order (entries[order[i]] has cells[i]).
    struct Laid
    {
        QList<HostIndicatorRegistry::Entry> entries;
        QList<int> orderValues;
        QList<int> order;
        QList<Cell> cells;
    };
    // What a handler may change in the row's own painter, as it was after begin().
    struct PainterDefaults
    {
        QTransform transform;
        QRect window;
        QRect viewport;
        QPen pen;
        QBrush brush;
        QPointF brushOrigin;
        QBrush background;
        Qt::BGMode backgroundMode = Qt::TransparentMode;
        QFont font;
        qreal opacity = 1;
        QPainter::CompositionMode compositionMode = QPainter::CompositionMode_SourceOver;
        QPainter::RenderHints renderHints;
        Qt::LayoutDirection layoutDirection = Qt::LeftToRight;

        void capture(const QPainter& painter);
        // Sets back what differs, so that a handler's changes do not reach the next.
        void restore(QPainter& painter) const;
    };

    // Row images kept for the next row of their size: one painted, its painter left active
    // (a copy of an image being painted is a deep copy), and the one handed out, which the
    // painted pixels are copied into.
    struct Canvas
    {
        QImage painted;
        QPainter painter;
        PainterDefaults defaults;
        QImage handedOut;
    };
    static constexpr int kCanvases = 4; // row sizes kept: a view's rows take a few widths

    // Fills laid with the view's handlers for the row of uid, measured and in cell order.
    static void layOut(const HostIndicatorRegistry& registry, IndicatorView view, UID_T uid, Laid& laid);
    // Every handler paints its cell; in a painter of the row's own (defaults given) each
    // handler's changes are undone by hand, in a caller's by save() and restore().
    static void paintLaid(QPainter& painter, const QPointF& origin, int height, Laid& laid, UID_T uid,
                          const PainterDefaults* defaults);
    static int rowWidth(const Laid& laid);
    // A row painted while another is (from a handler's paint): lists, image and painter of its own.
    Row paintRowAlone(IndicatorView view, UID_T uid);
    // The kept images of this size, the one handed out held by nobody else; made if needed.
    Canvas& canvas(const QSize& size);
    // showCustomTooltip on the handler under rowX, after moving the cursor when cursorTo is given.
    QString tooltip(IndicatorView view, UID_T uid, int rowX, QWidget* parent, const QPoint* cursorTo);
    static int cellAt(const Laid& laid, int rowX);
    static const HostIndicatorRegistry::Entry& entryOfCell(const Laid& laid, int cell);

    HostIndicatorRegistry& m_registry;
    Laid m_scratch;
    bool m_scratchInUse = false;
    std::array<std::unique_ptr<Canvas>, kCanvases> m_canvases;
    int m_nextCanvas = 0;
};
