#pragma once

#include "hostapi/iunk.h"

#include <QAbstractListModel>
#include <QList>

class SandboxSession;

// The mic queue in order, the holder first as the host sets it; refreshed whenever
// the session changes the queue.
class MicQueueModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        UidRole = Qt::UserRole + 1, // qulonglong
    };

    explicit MicQueueModel(SandboxSession& session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QModelIndex indexOfUser(UID_T uid) const;

private:
    void refresh();

    SandboxSession& m_session;
    QList<UID_T> m_uids;
};
