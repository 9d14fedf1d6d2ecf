/*
 * Turns traffic events into table rows and later completes the rows of HTTP requests in place. The
 * add methods for the different events build an Entry without a time and hand it to add(), which
 * stamps it, drops the oldest row when the list is full and answers a sequence number. That number
 * outlives shifts of the rows: the current row is the number minus m_firstSeq. addHttpRequest
 * stores it under the url, and finishHttpRequest takes it back to find the row.
 */
#include "wiremodel.h"

#include "hostkit/serviceconnection.h"

#include "glimmerixwire/wirejson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Limits the body alone, in UTF-16 units; the message name before it is not counted, and the
// detail text is not cut.
constexpr int kSummaryLength = 240;

struct Decoded
{
    QString summary;
    QString detail;
};

// "PQuerySingerInfoReq {"uid":10001}" for the row, the whole message pretty for the detail.
Decoded describe(const glimmerix::wire::DecodeResult& result, const QByteArray& bytes)
{
    // Text that is not a JSON object gives an empty object here, so the lookups below fall back to
    // empty text, 0 or false.
    const QJsonObject message = QJsonDocument::fromJson(QByteArray::fromStdString(result.json)).object();
    Decoded decoded;
    if (!result.ok) {
        decoded.summary = QStringLiteral("malformed: %1").arg(message.value(QStringLiteral("error")).toString());
    } else if (message.value(QStringLiteral("ignored")).toBool()) {
        decoded.summary = QStringLiteral("%1/%2 (ignored on this connection)")
                              .arg(message.value(QStringLiteral("maxType")).toInt())
                              .arg(message.value(QStringLiteral("minType")).toInt());
    } else {
        const QByteArray body =
            QJsonDocument(message.value(QStringLiteral("body")).toObject()).toJson(QJsonDocument::Compact);
        // Both texts go in with one arg call, so a "%1" inside the body stays as it is instead of
        // being taken for a placeholder.
        decoded.summary = QStringLiteral("%1 %2").arg(message.value(QStringLiteral("message")).toString(),
                                                      QString::fromUtf8(body).left(kSummaryLength));
    }
    // The raw bytes follow the JSON whether or not the decoding worked; the bytes 0a ff end the
    // text with "2 bytes: 0a ff".
    decoded.detail = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented))
                   + QStringLiteral("\n%1 bytes: %2").arg(bytes.size()).arg(QString::fromLatin1(bytes.toHex(' ')));
    return decoded;
}

// "15004 #3", or the application id alone for a connection without a link.
QString where(quint32 appId, quint32 connectionId)
{
    if (connectionId == HostServiceConnection::kNoConnection)
        return QString::number(appId);
    return QStringLiteral("%1 #%2").arg(appId).arg(connectionId);
}

} // namespace

WireModel::WireModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

qint64 WireModel::add(Entry entry)
{
    entry.time = QTime::currentTime();
    // One removal is enough, since rows are added one at a time and only here.
    if (m_entries.size() >= kMaxEntries) {
        beginRemoveRows(QModelIndex(), 0, 0);
        m_entries.removeFirst();
        // Must move together with the removal, or stored sequence numbers would point one row off.
        // With 5000 rows and m_firstSeq at 0, it becomes 1, the new entry lands in row 4999 and
        // the answer is 1 + 4999 = 5000.
        ++m_firstSeq;
        endRemoveRows();
    }
    const int row = static_cast<int>(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(std::move(entry));
    endInsertRows();
    return m_firstSeq + row;
}

void WireModel::addFrameSent(quint32 appId, quint32 connectionId, const QByteArray& bytes, bool written)
{
    const Decoded decoded = describe(glimmerix::wire::decodeSent(bytes.toStdString()), bytes);
    add({{},
         written ? QStringLiteral("out") : QStringLiteral("out, not sent"),
         where(appId, connectionId),
         decoded.summary,
         decoded.detail});
}

void WireModel::addFrameReceived(quint32 appId, quint32 connectionId, const QByteArray& bytes, bool injected)
{
    Decoded decoded;
    // The application id picks the connection whose messages the decoder expects; without one
    // there is nothing to decode against, so the row shows only size and hex.
    if (const auto conn = glimmerix::wire::connectionOfAppId(appId)) {
        decoded = describe(glimmerix::wire::decodeReceived(*conn, bytes.toStdString()), bytes);
    } else {
        decoded = {QStringLiteral("%1 bytes on an unknown application").arg(bytes.size()),
                   QString::fromLatin1(bytes.toHex(' '))};
    }
    add({{},
         injected ? QStringLiteral("in, injected") : QStringLiteral("in"),
         where(appId, connectionId),
         decoded.summary,
         decoded.detail});
}

void WireModel::addConnectionEvent(const QString& state, quint32 appId, quint32 connectionId, const QString& detail)
{
    const QString summary = detail.isEmpty() ? state : QStringLiteral("%1: %2").arg(state, detail);
    add({{}, QStringLiteral("connection"), where(appId, connectionId), summary, summary});
}

void WireModel::addHttpRequest(const QString& url, const QString& tag)
{
    // A url may contain "%2F"; with chained arg calls its "%2" would be replaced by the tag, so
    // both values go in at once.
    const QString detail = tag.isEmpty() ? url : QStringLiteral("%1\ntag %2").arg(url, tag);
    // Requests to the same url queue up here, and the "…" in the summary stands until
    // finishHttpRequest replaces it.
    m_pendingHttp[url].append(
        add({{}, QStringLiteral("http"), QStringLiteral("GET"), QStringLiteral("… %1").arg(url), detail}));
}

void WireModel::finishHttpRequest(const QString& url, int status, bool success, const QString& error)
{
    // An answer without an open request, as after clear(), changes nothing.
    const auto found = m_pendingHttp.find(url);
    if (found == m_pendingHttp.end())
        return;
    const qint64 seq = found->takeFirst();
    // Emptied lists are removed, so a url found in the hash has at least one number and takeFirst
    // above is valid.
    if (found->isEmpty())
        m_pendingHttp.erase(found);
    // With m_firstSeq at 3, number 7 is row 4, while number 2 gives -1: that entry was dropped
    // before its answer came.
    const qint64 row = seq - m_firstSeq;
    if (row < 0) // no longer kept
        return;
    Entry& entry = m_entries[row];
    const QString outcome = status > 0 ? QString::number(status) : QStringLiteral("no answer");
    entry.summary = QStringLiteral("%1 %2%3").arg(outcome, url, success ? QString() : QStringLiteral(" (failed)"));
    entry.detail += QStringLiteral("\nstatus %1, %2%3")
                        .arg(outcome, success ? QStringLiteral("success") : QStringLiteral("failure"),
                             error.isEmpty() ? QString() : QStringLiteral(": ") + error);
    // Covers the whole row, because the summary cell and the DetailRole text have both changed.
    Q_EMIT dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), ColumnCount - 1));
}

void WireModel::addLink(const QString& url, bool accepted)
{
    add({{}, accepted ? QStringLiteral("link") : QStringLiteral("link refused"), QStringLiteral("browser"), url, url});
}

void WireModel::addReport(quint32 kind, const QByteArray& bytes)
{
    add({{},
         QStringLiteral("report"),
         QStringLiteral("kind %1").arg(kind),
         QString::fromLatin1(bytes.toHex(' ')),
         QString::fromLatin1(bytes.toHex(' '))});
}

void WireModel::clear()
{
    beginResetModel();
    // Counts on past the removed rows, so numbers are not reused: 5 rows from 3 on make the next
    // entry number 8.
    m_firstSeq += m_entries.size();
    m_entries.clear();
    m_pendingHttp.clear();
    endResetModel();
}

int WireModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int WireModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WireModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const Entry& entry = m_entries[index.row()];
    // Answered for any column, so a view can ask whichever cell is current.
    if (role == DetailRole)
        return entry.detail;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case TimeColumn:
        return entry.time.toString(QStringLiteral("HH:mm:ss.zzz"));
    case KindColumn:
        return entry.kind;
    case WhereColumn:
        return entry.where;
    case SummaryColumn:
        return entry.summary;
    }
    return QVariant();
}

QVariant WireModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // Same order and count as the Column enum, which indexes it; a new column needs a name here.
    static const char* const names[] = {"time", "kind", "where", "what"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}
