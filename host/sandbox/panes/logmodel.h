#pragma once

#include "ktbase/logsink.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QTime>
#include <QTimer>

// The component's log lines, newest last. Lines arrive on the paint path (the light
// tests log on every paint), so they are taken in batches from the event loop, and
// only the newest kMaxLines are kept.
class LogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { TimeColumn, LevelColumn, ModuleColumn, TagColumn, TextColumn, ColumnCount };
    enum Role {
        LevelRole = Qt::UserRole + 1, // int
        SearchTextRole,               // module, tag and text, for the search
    };
    static constexpr int kMaxLines = 20000;

    explicit LogModel(QObject* parent = nullptr);

    void append(const KtLog::LogLine& line);
    void clear();
    // Takes what arrived since the last batch now (tests; the timer does it otherwise).
    void flush();
    // Lines received so far, kept or not.
    qint64 receivedCount() const { return m_received; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Entry
    {
        QTime time;
        int level = 0;
        QString module;
        QString tag;
        QString text;
    };

    QList<Entry> m_lines;
    QList<Entry> m_pending;
    QTimer m_batch;
    qint64 m_received = 0;
};

// The level filter (0: every level) and a case-insensitive search in module, tag and text.
class LogFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setLevel(int level);
    void setSearch(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_level = 0;
    QString m_search;
};
