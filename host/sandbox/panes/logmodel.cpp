/*
 * Keeps a bounded list of log lines for a table and filters it by level and text. New lines first
 * wait in m_pending; a timer then moves them to m_lines in one step, so a burst costs the views
 * one insertion and not one per line. Views see only m_lines, and the oldest lines go first when
 * the bound is reached. LogFilterModel reads the lines through the model's own roles and not
 * through the displayed columns.
 */
#include "logmodel.h"

#include "common/visibletext.h"

namespace {

constexpr int kBatchMs = 100;

} // namespace

LogModel::LogModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    m_batch.setSingleShot(true);
    m_batch.setInterval(kBatchMs);
    connect(&m_batch, &QTimer::timeout, this, &LogModel::flush);
}

void LogModel::append(const KtLog::LogLine& line)
{
    // Counts every line that arrives, including those later dropped by the bound; clear does not
    // reset it.
    ++m_received;
    m_pending.append({QTime::currentTime(), line.level, line.module, line.tag, line.text});
    // Lines beyond the bound would be dropped at the next batch anyway.
    if (m_pending.size() > kMaxLines)
        m_pending.remove(0, m_pending.size() - kMaxLines);
    // A running timer is not restarted: under a steady stream of lines it would otherwise be
    // pushed back again and again and never fire.
    if (!m_batch.isActive())
        m_batch.start();
}

void LogModel::flush()
{
    m_batch.stop();
    // An empty batch must stop here, as the insertion below would announce a last row before the
    // first.
    if (m_pending.isEmpty())
        return;
    // With a bound of 1000, 990 lines held and 30 waiting, the overflow is 20: rows 0 to 19 go,
    // 970 remain, and the new lines become rows 970 to 999. Removal comes first, so the model
    // never exceeds the bound.
    const qsizetype overflow = m_lines.size() + m_pending.size() - kMaxLines;
    if (overflow > 0) {
        const int removed = static_cast<int>(std::min(overflow, m_lines.size()));
        if (removed > 0) {
            beginRemoveRows(QModelIndex(), 0, removed - 1);
            m_lines.remove(0, removed);
            endRemoveRows();
        }
    }
    const int first = static_cast<int>(m_lines.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(m_pending.size()) - 1);
    m_lines.append(m_pending);
    m_pending.clear();
    endInsertRows();
}

void LogModel::clear()
{
    beginResetModel();
    m_lines.clear();
    // Waiting lines go too, or they would appear just after the clearing. A timer still running
    // then finds nothing to move.
    m_pending.clear();
    endResetModel();
}

int LogModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int LogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return QVariant();
    const Entry& entry = m_lines[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case TimeColumn:
            return entry.time.toString(QStringLiteral("HH:mm:ss.zzz"));
        case LevelColumn:
            return entry.level;
        case ModuleColumn:
            return entry.module;
        case TagColumn:
            return entry.tag;
        case TextColumn:
            return visibleText(entry.text);
        }
        return QVariant();
    case Qt::ToolTipRole:
        // The cell shows the text as visibleText renders it; the tool tip gives the text as it was
        // logged.
        return index.column() == TextColumn ? QVariant(entry.text) : QVariant();
    case LevelRole:
        return entry.level;
    case SearchTextRole:
        // The search covers the logged text, not its displayed form, and leaves out time and
        // level. The spaces keep the end of one part from joining the start of the next.
        return QString(entry.module + QLatin1Char(' ') + entry.tag + QLatin1Char(' ') + entry.text);
    }
    return QVariant();
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case TimeColumn:
        return QStringLiteral("time");
    case LevelColumn:
        return QStringLiteral("level");
    case ModuleColumn:
        return QStringLiteral("module");
    case TagColumn:
        return QStringLiteral("tag");
    case TextColumn:
        return QStringLiteral("text");
    }
    return QVariant();
}

void LogFilterModel::setLevel(int level)
{
    m_level = level;
    invalidateFilter();
}

void LogFilterModel::setSearch(const QString& text)
{
    m_search = text;
    invalidateFilter();
}

bool LogFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Column 0 will do for both roles, since their values depend only on the row.
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // Level 0 lets every line pass. Any other level must match exactly: 2 shows lines of level 2
    // and not those of 1 or 3.
    if (m_level != 0 && index.data(LogModel::LevelRole).toInt() != m_level)
        return false;
    return m_search.isEmpty()
        || index.data(LogModel::SearchTextRole).toString().contains(m_search, Qt::CaseInsensitive);
}
