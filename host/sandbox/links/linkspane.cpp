/*
 * Shows the desk's list of links with a banner that says how links are opened, and three buttons
 * that act on the current row. The pane keeps no copy of the entries: the table draws from the
 * desk's model, and the slots ask the model or the desk by row number. With no current row the
 * buttons do nothing.
 */
#include "linkspane.h"

#include "linkdesk.h"

#include "common/namedbutton.h"
#include "common/recordtable.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The desk is held by reference and its model is used by the table without being owned, so the
// desk must outlive the pane. The banner's text is read once, here.
LinksPane::LinksPane(LinkDesk& desk, QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
    , m_banner(new QLabel(desk.browserText(), this))
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("linksPane"));
    m_banner->setObjectName(QStringLiteral("linksBanner"));
    m_banner->setWordWrap(true);
    m_banner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Red when a browser was wanted and none was found; printing only was asked for and is no
    // failure.
    if (!desk.hasBrowser() && !desk.printsOnly())
        m_banner->setStyleSheet(QStringLiteral("color: #b3261e; font-weight: bold;"));
    m_table->setObjectName(QStringLiteral("linksTable"));
    m_table->setModel(&desk.model());
    setUpRecordTable(*m_table);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // An address says most at its two ends: the host and the page.
    m_table->setTextElideMode(Qt::ElideMiddle);
    // The widths come after setModel(), because a header without a model has no columns to size.
    m_table->setColumnWidth(LinkModel::TimeColumn, 70);
    m_table->setColumnWidth(LinkModel::AddressColumn, 320);
    m_table->setColumnWidth(LinkModel::BrowserColumn, 220);
    m_table->setColumnWidth(LinkModel::LandedColumn, 380);

    auto* copy = namedButton(QStringLiteral("Copy address"), QStringLiteral("copyLinkAddress"), this);
    auto* copyLanded = namedButton(QStringLiteral("Copy landed address"), QStringLiteral("copyLandedAddress"), this);
    auto* again = namedButton(QStringLiteral("Open again"), QStringLiteral("openLinkAgain"), this);
    auto* bar = new QHBoxLayout;
    // The banner takes the spare width, so the buttons keep their size and a long text wraps.
    bar->addWidget(m_banner, 1);
    bar->addWidget(copy);
    bar->addWidget(copyLanded);
    bar->addWidget(again);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_table, 1);

    connect(copy, &QPushButton::clicked, this, &LinksPane::copyAddress);
    connect(copyLanded, &QPushButton::clicked, this, &LinksPane::copyLanded);
    connect(again, &QPushButton::clicked, this, &LinksPane::openAgain);
    // The first press of a double click makes that row current, so the slot needs no index from
    // the signal.
    connect(m_table, &QTableView::doubleClicked, this, &LinksPane::openAgain);
}

QString LinksPane::bannerText() const
{
    return m_banner->text();
}

int LinksPane::selectedRow() const
{
    // The current index moves with its entry when the model drops the oldest row, so the row is
    // asked for at each click and not remembered.
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void LinksPane::copyAddress()
{
    const int row = selectedRow();
    // Taken from the model and not from the cell, whose text has a ticket's value masked.
    if (row >= 0)
        QApplication::clipboard()->setText(m_desk.model().addressAt(row));
}

void LinksPane::copyLanded()
{
    const int row = selectedRow();
    // The landed address is empty until the probe has reported, and for links not followed;
    // copying it then would wipe the clipboard.
    if (row >= 0 && !m_desk.model().landedAt(row).isEmpty())
        QApplication::clipboard()->setText(m_desk.model().landedAt(row));
}

void LinksPane::openAgain()
{
    const int row = selectedRow();
    // A refused address can be selected too; the desk leaves it unopened.
    if (row >= 0)
        m_desk.openAgain(row);
}
