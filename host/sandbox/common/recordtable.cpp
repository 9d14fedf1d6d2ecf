/*
 * Sets a table's look once and connects it to its current model so that it can follow new rows. A
 * model set later would not be followed.
 */
#include "recordtable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <memory>

void setUpRecordTable(QTableView& table)
{
    table.setWordWrap(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.verticalHeader()->hide();
    // Fixed heights: a table of thousands of rows never measures them.
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 4);
    table.horizontalHeader()->setStretchLastSection(true);

    // Shared by both lambdas, which outlive this call.
    const auto follow = std::make_shared<bool>(true);
    QAbstractItemModel* model = table.model();
    // Whether the reader is at the bottom must be noted before the insertion, because new rows can
    // raise the scroll bar's maximum.
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, &table, [&table, follow] {
        const QScrollBar* scroll = table.verticalScrollBar();
        *follow = scroll->value() == scroll->maximum();
    });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &table, [&table, follow] {
        if (*follow)
            table.scrollToBottom();
    });
}
