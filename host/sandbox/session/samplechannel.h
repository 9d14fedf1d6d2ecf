#pragma once

#include "hostapi/iunk.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The sandbox's channel, as a backend data file: the simulator's six sample users,
// an own noble identity that has expired (a second user to log in as), and a few
// hundred generated users that together cover every singer level (and two above the
// badge cap), every noble value with a badge (titles, expired titles, the large
// values that open no card), every plate style, cars in all three states, 0 to 7
// medals, 0 to 4 photos, live notices, activity states, and hostile texts in nick
// names, titles and plates.
class SampleChannel
{
public:
    struct SubChannel
    {
        quint32 id = 0;
        QString name;
    };

    static constexpr quint32 kChannelId = 880001;
    static constexpr UID_T kExpiringOwnNoble = 10006; // title ends in three days
    static constexpr UID_T kExpiredOwnNoble = 10007;  // title ended two days ago
    static constexpr int kGeneratedUsers = 300;

    // The data file (the schema of docs/backend.md), with "{http}" left in place.
    static QByteArray dataJson();

    // The channel's sub-channels; the first is where the channel is entered.
    static QList<SubChannel> subChannels();
    // The sub-channel a user sits in (other than the logged-in user, who follows
    // the host's sub-channel).
    static quint32 subChannelOf(UID_T uid);

    // The users the host panel offers to log in as, the expiring own noble first.
    static QList<UID_T> loginCandidates();
    static QList<UID_T> defaultMicQueue();
    // Mic-queue users that start on video together (the holder never shows a
    // live notice button, so it is not among them).
    static QList<UID_T> defaultVideoTogether();

    // The public number the buddy list answers for a user.
    static qint64 imidOf(UID_T uid);
};
