#pragma once

#include "globaldef.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class EntryApi;

// Listens to the host's ticket actions for the channel's video stream state: whether
// several users are on video together, and which.
class GlimmerixHandle : public QObject
{
    Q_OBJECT

public:
    explicit GlimmerixHandle(EntryApi* entry, QObject* parent = nullptr);
    ~GlimmerixHandle() override;

    // Multi-video mode is on and uid is one of the video-together users.
    bool isInVideoTogether(UID_T uid) const;
    // Empties the video-together users; the mode stays. The id is not used.
    void clearVideoTogetherUids(quint32 subChannelId = 0);

    bool isMultiVideo() const { return m_bMultiVideo; }
    const QList<UID_T>& videoTogetherUids() const { return m_videoTogetherUids; }

Q_SIGNALS:
    void updateUsersLight(const QSet<UID_T>& uids);

public Q_SLOTS:
    void onGlimmerixTicketAction(int scene, int actionType, const QString& data);

private:
    void _init();
    void onVideoStreamState(const QString& args);

    EntryApi* m_pEntryApi;
    bool m_bMultiVideo = false;
    QList<UID_T> m_videoTogetherUids;
};
