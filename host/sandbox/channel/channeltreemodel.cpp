/*
 * Keeps a two-level tree of sub-channels and their users, and moves the logged-in user about in it
 * as the host moves. The constructor fills the branches and remembers each user's original seat;
 * placeHost then takes the logged-in user out and puts it at the top of the host's branch, if
 * there is one. An index carries its branch number in the internal id, so parent and data need no
 * pointers into lists that shift as rows come and go.
 */
#include "channeltreemodel.h"

#include <QFont>

ChannelTreeModel::ChannelTreeModel(const QList<SampleChannel::SubChannel>& subChannels, const QList<ChannelUser>& users,
                                   QObject* parent)
    : QAbstractItemModel(parent)
{
    for (const SampleChannel::SubChannel& subChannel : subChannels)
        m_branches.append({subChannel, {}});
    for (const ChannelUser& user : users) {
        m_known.insert(user.uid, user);
        const int branch = branchOf(user.subChannel);
        // A user whose sub-channel is not listed is remembered in m_known but gets no row.
        if (branch >= 0)
            m_branches[branch].users.append(user);
    }
}

int ChannelTreeModel::branchOf(quint32 subChannel) const
{
    for (int i = 0; i < m_branches.size(); ++i)
        if (m_branches[i].subChannel.id == subChannel)
            return i;
    return -1;
}

ChannelUser ChannelTreeModel::knownUser(UID_T uid) const
{
    ChannelUser user;
    user.uid = uid;
    return m_known.value(uid, user);
}

void ChannelTreeModel::placeHost(const Host& host)
{
    // m_placed lets the first call through even when the host equals the default-constructed
    // m_host.
    if (m_placed && m_host == host)
        return;
    if (m_placed) {
        removeUser(m_host.uid);
        // A previous identity goes back to its own seat.
        const ChannelUser previous = knownUser(m_host.uid);
        const int home = branchOf(previous.subChannel);
        // When the login changes from user 1 to user 2, user 1 returns to the seat in m_known.
        // With the same uid this is skipped, since the user is placed below.
        if (m_host.uid != host.uid && home >= 0)
            insertUser(previous, home);
    }
    // Takes the user out of its original seat or an earlier place, so that it does not show twice.
    // If the host is outside the channel, it stays out.
    removeUser(host.uid);
    const int branch = branchOf(host.subChannel);
    if (host.inChannel && branch >= 0) {
        ChannelUser user = knownUser(host.uid);
        // Only this copy gets the host's sub-channel; m_known keeps the original seat for a later
        // change of login.
        user.subChannel = host.subChannel;
        insertUser(user, branch);
    }
    // Set after the steps above, which need the old uid, and before dataChanged, since views
    // answer it by calling data, which reads m_host through hostBranch.
    m_host = host;
    m_placed = true;
    // The sub-channel rows show who is where.
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

QModelIndex ChannelTreeModel::hostBranch() const
{
    const int branch = branchOf(m_host.subChannel);
    return m_placed && m_host.inChannel && branch >= 0 ? index(branch, 0) : QModelIndex();
}

void ChannelTreeModel::removeUser(UID_T uid)
{
    const QModelIndex found = indexOfUser(uid);
    if (!found.isValid())
        return;
    const int branch = static_cast<int>(found.internalId()) - 1;
    // Views must hear of the removal before the list changes, and the numbers come from the index
    // found beforehand.
    beginRemoveRows(index(branch, 0), found.row(), found.row());
    m_branches[branch].users.removeAt(found.row());
    endRemoveRows();
}

void ChannelTreeModel::insertUser(const ChannelUser& user, int branch)
{
    // The own row comes first, as hosts show it.
    beginInsertRows(index(branch, 0), 0, 0);
    m_branches[branch].users.prepend(user);
    endInsertRows();
}

QModelIndex ChannelTreeModel::indexOfUser(UID_T uid) const
{
    for (int branch = 0; branch < m_branches.size(); ++branch) {
        const QList<ChannelUser>& users = m_branches[branch].users;
        for (int row = 0; row < users.size(); ++row)
            if (users[row].uid == uid)
                return createIndex(row, 0, static_cast<quintptr>(branch + 1));
    }
    return QModelIndex();
}

QModelIndex ChannelTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < m_branches.size() ? createIndex(row, 0, kTopLevel) : QModelIndex();
    if (parent.internalId() != kTopLevel || parent.row() >= m_branches.size()
        || row >= m_branches[parent.row()].users.size())
        return QModelIndex();
    return createIndex(row, 0, static_cast<quintptr>(parent.row() + 1));
}

QModelIndex ChannelTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kTopLevel)
        return QModelIndex();
    // Undoes the branch + 1 of user rows: a user in branch 2 carries 3, and its parent is
    // top-level row 2. The offset keeps branch 0's users apart from kTopLevel.
    return createIndex(static_cast<int>(child.internalId()) - 1, 0, kTopLevel);
}

int ChannelTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_branches.size());
    // User rows are leaves.
    if (parent.internalId() != kTopLevel)
        return 0;
    return static_cast<int>(m_branches[parent.row()].users.size());
}

int ChannelTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ChannelTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (index.internalId() == kTopLevel) {
        const Branch& branch = m_branches[index.row()];
        // An invalid hostBranch has row -1, which matches no sub-channel, so none is marked while
        // the host is outside.
        const bool here = hostBranch().row() == index.row();
        if (role == Qt::DisplayRole)
            return QStringLiteral("%1 (%2)  ·  %3 users%4")
                .arg(branch.subChannel.name, QString::number(branch.subChannel.id),
                     QString::number(branch.users.size()), here ? QStringLiteral("  ·  you are here") : QString());
        if (role == Qt::FontRole && here) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    }
    const ChannelUser& user = m_branches[static_cast<int>(index.internalId()) - 1].users[index.row()];
    if (role == Qt::DisplayRole)
        return user.nick;
    if (role == UidRole)
        return QVariant::fromValue<qulonglong>(user.uid);
    if (role == Qt::AccessibleDescriptionRole && m_describeBadges)
        return m_describeBadges(user.uid);
    return QVariant();
}

Qt::ItemFlags ChannelTreeModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
