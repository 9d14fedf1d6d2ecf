#pragma once

#include "landingprobe.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QTime>

// Every address the component opened, newest last: how the browser took it, and
// where the address led (after the logged-in jump's redirect) with the page's status
// and title. The newest kMaxEntries are kept.
class LinkModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { TimeColumn, AddressColumn, BrowserColumn, LandedColumn, PageColumn, ColumnCount };
    enum Role {
        FailedRole = Qt::UserRole + 1, // bool: refused, not shown, or the browser failed
    };
    static constexpr int kMaxEntries = 1000;

    explicit LinkModel(QObject* parent = nullptr);

    // The address as the pane shows it: a login ticket's value is a secret, so it
    // reads "ticket=…"; the address itself (copied, opened again) keeps it.
    static QString shownAddress(const QString& url);

    // Answers the entry's id, by which the results come in.
    qint64 add(const QString& url, bool accepted);
    void setBrowser(qint64 id, bool ok, const QString& outcome);
    void setLanding(qint64 id, const LandingProbe::Landing& landing);
    // The page column when the address is not followed, and why.
    void setNotFollowed(qint64 id, const QString& why);

    // The row of an entry, -1 when it is no longer kept.
    int rowOf(qint64 id) const;
    qint64 idAt(int row) const { return m_firstId + row; }
    QString addressAt(int row) const;
    QString landedAt(int row) const;
    bool isAcceptedAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Entry
    {
        QTime time;
        QString address;
        bool accepted = false;
        QString browser;
        bool browserFailed = false;
        QString landed;
        QString page;
        bool pageFailed = false;
    };
    void changed(int row);

    QList<Entry> m_entries;
    qint64 m_firstId = 0; // id of m_entries[0]
};
