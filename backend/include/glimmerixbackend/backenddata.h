#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace glimmerix::backend {

struct PhotoRecord
{
    QString picture; // address of the picture
    QString page;    // address of the page it belongs to
};

struct SingerRecord
{
    quint32 minLevel = 0;
    quint32 maxLevel = 0;
    QString levelName;
    QString songName;
    QString songLink;
    QString zoneLink;
    QString albumLink;
    QString settingLink;
    QString contractChannel;
    quint32 maxPicCount = 0;
    QList<PhotoRecord> photos;
};

struct MedalRecord
{
    quint32 id = 0;
    QString picture;
};

struct CarRecord
{
    quint32 id = 0;
    QString picture;
    quint32 plateType = 0;
    quint32 plateLevel = 0;
    QString plateText;
    quint32 state = 0;
};

struct NobleRecord
{
    quint32 level = 0; // above 100: an expired title
    QString title;
    QString expireDate; // "yyyy-MM-dd HH:mm:ss", local time
    std::optional<CarRecord> car;
    QList<MedalRecord> medals;
};

struct UserRecord
{
    quint64 uid = 0;
    QString nick;
    bool liveNotice = false; // the card offers the live notice button
    quint32 activityStatus = 0;
    std::optional<SingerRecord> singer;
    std::optional<NobleRecord> noble;

    // The wire carries the low 32 bits of a user id.
    quint32 wireId() const { return static_cast<quint32>(uid); }
};

// The simulator's world: users, who subscribes to whom, the logged-in user and
// the hosts the login jump may redirect to. Loaded from the JSON schema of
// docs/backend.md; text fields may hold "{http}", replaced when answering by
// the simulator's own HTTP address.
class BackendData
{
public:
    // now: the instant "expires_in_days" counts from.
    static std::optional<BackendData> fromJson(const QByteArray& json, const QDateTime& now, QString* error);
    static std::optional<BackendData> fromFile(const QString& path, QString* error);
    // The sample compiled into the library (backend/data/sample.json).
    static BackendData sample();
    // That sample as written, for programs that build richer data on top of it.
    static QByteArray sampleJson();

    const QList<UserRecord>& users() const { return m_users; }
    const UserRecord* user(quint64 uid) const;
    const UserRecord* userByWireId(quint32 wireId) const;

    quint64 loggedInUid() const { return m_loggedInUid; }
    void setLoggedInUid(quint64 uid) { m_loggedInUid = uid; }

    const QStringList& allowedJumpHosts() const { return m_allowedJumpHosts; }
    void setAllowedJumpHosts(const QStringList& hosts);
    bool isAllowedJumpHost(const QString& host) const;

    bool isSubscribed(quint32 subscriber, quint32 anchor) const;
    void setSubscribed(quint32 subscriber, quint32 anchor, bool subscribed);

    // The level service's reply for a user, byte for byte, in place of the one made
    // from the user's record (any shape: not JSON, another user's node, 15 MiB, ...).
    // An empty body removes it.
    void setLevelReply(quint64 uid, const QByteArray& body);
    const QByteArray* levelReply(quint64 uid) const;
    // The most a data file's reply may hold, its text repeated included.
    static constexpr qsizetype kMaxLevelReplyBytes = 32 * 1024 * 1024;

private:
    friend class DataFileParser;

    QList<UserRecord> m_users;
    // Positions in m_users: a request names any number of users, each found at once.
    QHash<quint64, qsizetype> m_userIndex;
    QHash<quint32, qsizetype> m_wireIdIndex;
    quint64 m_loggedInUid = 0;
    QStringList m_allowedJumpHosts;
    QSet<quint64> m_subscriptions; // subscriber << 32 | anchor
    QHash<quint64, QByteArray> m_levelReplies;
};

} // namespace glimmerix::backend
