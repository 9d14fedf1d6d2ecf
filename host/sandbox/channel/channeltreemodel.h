#pragma once

#include "session/samplechannel.h"
#include "session/sandboxsession.h"

#include <QAbstractItemModel>
#include <QList>

#include <functional>

// The channel tree: sub-channels at the top, their users below. The logged-in user
// sits in the sub-channel the host is in and moves with it. Nick names are data,
// never markup: views show them as plain text.
class ChannelTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        UidRole = Qt::UserRole + 1, // qulonglong, users only
    };

    ChannelTreeModel(const QList<SampleChannel::SubChannel>& subChannels, const QList<ChannelUser>& users,
                     QObject* parent = nullptr);

    // Where the logged-in user sits (and who that is).
    void placeLoggedInUser(UID_T uid, quint32 subChannel);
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
    void removeUser(UID_T uid);
    void insertUser(const ChannelUser& user, int branch);

    QList<Branch> m_branches;
    std::function<QString(UID_T)> m_describeBadges;
    ChannelUser m_loggedIn;
    bool m_placed = false;
};
