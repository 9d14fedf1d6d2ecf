#pragma once

#include "session/samplechannel.h"
#include "session/sandboxsession.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include <functional>

// The channel tree: sub-channels at the top, their users below. While the host is in
// the channel the logged-in user sits first in the host's sub-channel, which says
// "you are here"; outside it the logged-in user is in no sub-channel. Nick names are
// data, never markup: views show them as plain text.
class ChannelTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        UidRole = Qt::UserRole + 1, // qulonglong, users only
    };

    ChannelTreeModel(const QList<SampleChannel::SubChannel>& subChannels, const QList<ChannelUser>& users,
                     QObject* parent = nullptr);

    // Who the logged-in user is and where the host is.
    struct Host
    {
        UID_T uid = 0;
        quint32 subChannel = 0;
        bool inChannel = false;
        bool operator==(const Host& other) const
        {
            return uid == other.uid && subChannel == other.subChannel && inChannel == other.inChannel;
        }
    };
    void placeHost(const Host& host);
    // The sub-channel row the host is in, invalid outside the channel.
    QModelIndex hostBranch() const;
    // The index of a user's row, invalid when the user is not in the tree.
    QModelIndex indexOfUser(UID_T uid) const;
    // What a user row's badges say: its accessible description.
    void setBadgeDescription(std::function<QString(UID_T)> describe) { m_describeBadges = std::move(describe); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Branch
    {
        SampleChannel::SubChannel subChannel;
        QList<ChannelUser> users;
    };
    static constexpr quintptr kTopLevel = 0; // internal id of sub-channel rows; users carry branch + 1

    int branchOf(quint32 subChannel) const;
    // The user's row as the data has it (an unknown user: the id alone).
    ChannelUser knownUser(UID_T uid) const;
    void removeUser(UID_T uid);
    void insertUser(const ChannelUser& user, int branch);

    QList<Branch> m_branches;
    QHash<UID_T, ChannelUser> m_known; // every user with the seat the data gives
    std::function<QString(UID_T)> m_describeBadges;
    Host m_host;
    bool m_placed = false;
};
