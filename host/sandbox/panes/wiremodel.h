#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>

// What crossed between the component and the outside: every frame out and in on the
// two service connections (decoded as glimmerix-wire decodes them), every HTTP
// request with its status once it completed, the connections' state changes, the
// pages opened and the data reports. The newest kMaxEntries are kept.
class WireModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { TimeColumn, KindColumn, WhereColumn, SummaryColumn, ColumnCount };
    enum Role {
        DetailRole = Qt::UserRole + 1, // the whole decoded message or request, pretty-printed
    };
    static constexpr int kMaxEntries = 5000;

    explicit WireModel(QObject* parent = nullptr);

    void addFrameSent(quint32 appId, quint32 connectionId, const QByteArray& bytes, bool written);
    void addFrameReceived(quint32 appId, quint32 connectionId, const QByteArray& bytes, bool injected);
    void addConnectionEvent(const QString& state, quint32 appId, quint32 connectionId, const QString& detail);
    void addHttpRequest(const QString& url, const QString& tag);
    // Fills in the status of the oldest request to url that has none yet.
    void finishHttpRequest(const QString& url, int status, bool success, const QString& error);
    void addLink(const QString& url, bool accepted);
    void addReport(quint32 kind, const QByteArray& bytes);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Entry
    {
        QTime time;
        QString kind;
        QString where;
        QString summary;
        QString detail;
    };
    // Answers the entry's sequence number.
    qint64 add(Entry entry);

    QList<Entry> m_entries;
    qint64 m_firstSeq = 0; // sequence number of m_entries[0]
    // HTTP requests without their status yet, by address, oldest first.
    QHash<QString, QList<qint64>> m_pendingHttp;
};
