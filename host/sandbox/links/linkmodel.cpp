/*
 * Keeps the opened addresses as table rows and fills in their results as they arrive. add()
 * appends an entry and answers its id; the setters find the row through rowOf() and announce the
 * change to the views. Ids run on without gaps, so an entry's id is m_firstId plus its row, and no
 * lookup table is needed. A result for an entry that has been dropped is ignored.
 */
#include "linkmodel.h"

#include <QBrush>
#include <QColor>
#include <QRegularExpression>

LinkModel::LinkModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Replaces the value up to the next & or #, keeping the separator and the name:
// "?a=1&ticket=abc&b=2" reads "?a=1&ticket=…&b=2".
QString LinkModel::shownAddress(const QString& url)
{
    static const QRegularExpression ticket(QStringLiteral("([?&]ticket=)[^&#]+"));
    QString shown = url;
    return shown.replace(ticket, QStringLiteral("\\1…"));
}

qint64 LinkModel::add(const QString& url, bool accepted)
{
    // Makes room before the append. With ids 0 to 999 held, the next call drops id 0, m_firstId
    // becomes 1, and the new entry gets row 999 and id 1000.
    if (m_entries.size() >= kMaxEntries) {
        beginRemoveRows(QModelIndex(), 0, 0);
        m_entries.removeFirst();
        // Moves together with the removal; otherwise the ids handed out earlier would point one
        // row too far down.
        ++m_firstId;
        endRemoveRows();
    }
    Entry entry;
    entry.time = QTime::currentTime();
    entry.address = url;
    entry.accepted = accepted;
    if (!accepted) {
        entry.browser = QStringLiteral("refused: not an http or https address with a host");
        entry.browserFailed = true;
    } else {
        // Stands for a result still awaited, until setLanding() or setNotFollowed() replaces it.
        entry.page = QStringLiteral("…");
    }
    // Taken after the removal above, so it is the row the entry really gets.
    const int row = static_cast<int>(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(std::move(entry));
    endInsertRows();
    return m_firstId + row;
}

int LinkModel::rowOf(qint64 id) const
{
    // With m_firstId at 1, id 0 gives -1, an entry no longer kept, and id 1000 gives row 999.
    const qint64 row = id - m_firstId;
    return row >= 0 && row < m_entries.size() ? static_cast<int>(row) : -1;
}

// May be called again for the same entry; the later outcome replaces the earlier one, its failure
// flag included.
void LinkModel::setBrowser(qint64 id, bool ok, const QString& outcome)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_entries[row].browser = outcome;
    m_entries[row].browserFailed = !ok;
    changed(row);
}

void LinkModel::setLanding(qint64 id, const LandingProbe::Landing& landing)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    Entry& entry = m_entries[row];
    entry.landed = landing.address;
    if (landing.status > 0)
        entry.page = QStringLiteral("%1 %2").arg(landing.status).arg(landing.title);
    else
        entry.page = QStringLiteral("no answer: %1").arg(landing.error);
    // Covers status 0, no answer, as well as a redirect or an error status: 204 passes, 302 and
    // 404 do not.
    entry.pageFailed = landing.status < 200 || landing.status >= 300;
    changed(row);
}

void LinkModel::setNotFollowed(qint64 id, const QString& why)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_entries[row].page = QStringLiteral("not followed: %1").arg(why);
    changed(row);
}

// Announces the whole row, since a failure flag also changes a cell's colour and FailedRole, which
// is the same in all columns.
void LinkModel::changed(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

QString LinkModel::addressAt(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries[row].address : QString();
}

QString LinkModel::landedAt(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries[row].landed : QString();
}

bool LinkModel::isAcceptedAt(int row) const
{
    return row >= 0 && row < m_entries.size() && m_entries[row].accepted;
}

// The entries have no children, so a valid parent, which is a cell, has no rows.
int LinkModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int LinkModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LinkModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const Entry& entry = m_entries[index.row()];
    // Per cell, for the colour: a page that failed reddens its own column and leaves the browser's
    // alone. FailedRole below speaks for the whole row.
    const bool failed =
        (index.column() == BrowserColumn && entry.browserFailed) || (index.column() == PageColumn && entry.pageFailed);
    if (role == FailedRole)
        return entry.browserFailed || entry.pageFailed;
    if (role == Qt::ForegroundRole)
        return failed ? QVariant(QBrush(QColor(0xb3, 0x26, 0x1e))) : QVariant();
    // The tooltip repeats the cell's text, so that an address elided in the table can be read in
    // full, with its ticket still masked.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (index.column()) {
    case TimeColumn:
        return entry.time.toString(QStringLiteral("HH:mm:ss"));
    case AddressColumn:
        return shownAddress(entry.address);
    case BrowserColumn:
        return entry.browser;
    case LandedColumn:
        return entry.landed;
    case PageColumn:
        return entry.page;
    }
    return QVariant();
}

QVariant LinkModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // In the order of the Column enum, which indexes it; a new column needs its name here, or the
    // lookup below runs past the end.
    static const char* const names[] = {"time", "address opened", "browser", "landed at", "page"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}
