/*
 * Shows the session's mic queue as a flat list. The uids are copied at construction and again on
 * every micQueueChanged, while nicks, the holder and badge descriptions are asked of the session
 * each time data is called.
 */
#include "micqueuemodel.h"

#include "session/sandboxsession.h"

MicQueueModel::MicQueueModel(SandboxSession& session, QObject* parent)
    : QAbstractListModel(parent)
    , m_session(session)
{
    connect(&session, &SandboxSession::micQueueChanged, this, &MicQueueModel::refresh);
    refresh();
}

void MicQueueModel::refresh()
{
    // A full reset drops the views' selection and current row; indexes taken before it must be
    // looked up again with indexOfUser.
    beginResetModel();
    m_uids = m_session.micQueue();
    endResetModel();
}

int MicQueueModel::rowCount(const QModelIndex& parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_uids.size());
}

QVariant MicQueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_uids.size())
        return QVariant();
    const UID_T uid = m_uids[index.row()];
    if (role == Qt::DisplayRole) {
        const QString nick = m_session.nickOf(uid);
        return uid == m_session.micHolder() ? QStringLiteral("%1  [on mic]").arg(nick) : nick;
    }
    if (role == UidRole)
        return QVariant::fromValue<qulonglong>(uid);
    if (role == Qt::AccessibleDescriptionRole)
        return m_session.kit().painter().describeRow(IndicatorView::MicQueue, uid);
    return QVariant();
}

QModelIndex MicQueueModel::indexOfUser(UID_T uid) const
{
    const qsizetype row = m_uids.indexOf(uid);
    return row < 0 ? QModelIndex() : index(static_cast<int>(row));
}
