/*
 * Feeds log lines into a LogModel and shows them through a LogFilterModel stacked on it, so the
 * table gets only the rows the filter lets through. The level box and the search field change the
 * filter alone and leave the stored lines as they are, while Clear acts on the LogModel. The count
 * label reads both models, so it is rewritten after a filter change and after the LogModel inserts
 * rows or resets.
 */
#include "logpane.h"

#include "logmodel.h"

#include "common/recordtable.h"

#include "hostkit/kitsignals.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

LogPane::LogPane(KitSignals& kit, QWidget* parent)
    : QWidget(parent)
    , m_model(new LogModel(this))
    , m_filter(new LogFilterModel(this))
    , m_table(new QTableView(this))
    , m_level(new QComboBox(this))
    , m_search(new QLineEdit(this))
    , m_count(new QLabel(this))
{
    // Has to come before the connections to updateCount below: slots run in the order they were
    // connected, so the filter has taken in new rows before its row count is read.
    m_filter->setSourceModel(m_model);
    m_level->addItem(QStringLiteral("every level"), 0);
    m_level->addItem(QStringLiteral("level 1"), 1);
    m_level->addItem(QStringLiteral("level 2"), 2);
    m_level->setObjectName(QStringLiteral("logLevel"));
    m_search->setPlaceholderText(QStringLiteral("search module, tag and text"));
    m_search->setClearButtonEnabled(true);
    m_search->setObjectName(QStringLiteral("logSearch"));
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);

    // Comes before the column widths, as the header has no sections to size until a model is set.
    m_table->setModel(m_filter);
    m_table->setObjectName(QStringLiteral("logTable"));
    setUpRecordTable(*m_table);
    m_table->setColumnWidth(LogModel::TimeColumn, 96);
    m_table->setColumnWidth(LogModel::LevelColumn, 44);
    m_table->setColumnWidth(LogModel::ModuleColumn, 100);
    m_table->setColumnWidth(LogModel::TagColumn, 300);

    auto* tools = new QHBoxLayout;
    tools->addWidget(m_level);
    tools->addWidget(m_search, 1);
    tools->addWidget(clear);
    tools->addWidget(m_count);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tools);
    layout->addWidget(m_table, 1);

    connect(&kit, &KitSignals::logLine, m_model, &LogModel::append);
    connect(m_level, &QComboBox::currentIndexChanged, this, [this] {
        m_filter->setLevel(m_level->currentData().toInt());
        updateCount();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter->setSearch(text);
        updateCount();
    });
    connect(clear, &QPushButton::clicked, m_model, &LogModel::clear);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &LogPane::updateCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LogPane::updateCount);
    // No signal has fired yet, so the first text is set by hand.
    updateCount();
}

void LogPane::updateCount()
{
    m_count->setText(QStringLiteral("%1 shown, %2 received").arg(m_filter->rowCount()).arg(m_model->receivedCount()));
}
