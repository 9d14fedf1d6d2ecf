#pragma once

#include "hostkit/indicatorregistry.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>

class QPainter;
class QWidget;

// Paints one row of a view the way the host does, into an image (headless) or into
// a view's painter: the view's handlers are sorted by orderValue (ascending; equal
// values keep registration order), each is asked indicatorWidth for the row's user,
// the cells are laid out left to right with those widths, and then every handler
// paints its cell (also one of width 0: the handler decides whether it draws).
// Hover and click go to the handler whose cell holds the row position.
class HeadlessRowPainter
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

    explicit HeadlessRowPainter(HostIndicatorRegistry& registry)
        : m_registry(registry)
    {
    }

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
    struct Laid
    {
        QList<HostIndicatorRegistry::Entry> entries;
        QList<Cell> cells;
    };
    Laid layOut(IndicatorView view, UID_T uid);
    QList<Cell> paintLaid(QPainter& painter, const QPointF& origin, int height, const Laid& laid, UID_T uid);
    // showCustomTooltip on the handler under rowX, after moving the cursor when cursorTo is given.
    QString tooltip(IndicatorView view, UID_T uid, int rowX, QWidget* parent, const QPoint* cursorTo);
    static int cellAt(const Laid& laid, int rowX);

    HostIndicatorRegistry& m_registry;
};
