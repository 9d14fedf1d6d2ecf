/*
 * Records the kit's signals in a WireModel and shows them as a table above a read-only text view.
 * Signals whose arguments fit go straight to the model's add methods; the others pass through
 * small lambdas that pick out the values the model takes. Selecting a row sends its DetailRole
 * text to the lower view, and Clear acts on the model alone.
 */
#include "wirepane.h"

#include "wiremodel.h"

#include "common/recordtable.h"

#include "hostkit/kitsignals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

WirePane::WirePane(KitSignals& kit, QWidget* parent)
    : QWidget(parent)
    , m_model(new WireModel(this))
    , m_table(new QTableView(this))
    , m_detail(new QPlainTextEdit(this))
{
    // Setting a model gives the table a new selection model, so this must precede the
    // currentRowChanged connection at the end, which would otherwise be tied to the wrong object.
    // The column widths need the model's columns too.
    m_table->setModel(m_model);
    m_table->setObjectName(QStringLiteral("wireTable"));
    setUpRecordTable(*m_table);
    // The detail view shows one entry, so one row at a time can be selected.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setColumnWidth(WireModel::TimeColumn, 96);
    m_table->setColumnWidth(WireModel::KindColumn, 110);
    m_table->setColumnWidth(WireModel::WhereColumn, 90);
    m_detail->setReadOnly(true);
    m_detail->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_detail->setPlaceholderText(QStringLiteral("select an entry to see it whole"));
    m_detail->setFont(QFont(QStringLiteral("monospace")));

    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("frames on 15004 and 15012, HTTP requests, connections, pages"), this), 1);
    bar->addWidget(clear);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(m_detail);
    // Spare height is shared three to one between table and detail.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(&kit, &KitSignals::frameSent, m_model, &WireModel::addFrameSent);
    connect(&kit, &KitSignals::frameReceived, m_model, &WireModel::addFrameReceived);
    // The model is the context object, so the connection ends with it. The event kind becomes its
    // name here, which leaves the model with plain text.
    connect(&kit, &KitSignals::connectionChanged, m_model,
            [this](ServiceConnectionHub::EventKind kind, quint32 appId, quint32 connectionId, const QString& detail) {
                m_model->addConnectionEvent(ServiceConnectionHub::eventKindName(kind), appId, connectionId, detail);
            });
    connect(&kit, &KitSignals::httpRequested, m_model,
            [this](const KTHttpRequest& request) { m_model->addHttpRequest(request.url(), request.tag()); });
    connect(&kit, &KitSignals::httpFinished, m_model, &WireModel::finishHttpRequest);
    connect(&kit, &KitSignals::linkOpened, m_model, &WireModel::addLink);
    connect(&kit, &KitSignals::reportSent, m_model,
            [this](const HostMainFrameService::Report& report) { m_model->addReport(report.kind, report.bytes); });
    connect(clear, &QPushButton::clicked, m_model, &WireModel::clear);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Without a current row the index is invalid and yields an empty string, which
                // brings the placeholder text back.
                m_detail->setPlainText(current.data(WireModel::DetailRole).toString());
            });
}
