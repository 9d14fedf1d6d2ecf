/*
 * Loads the simulator's data and answers lookups on it. File and sample both pass through
 * fromJson(), which leaves the checking to DataFileParser, and the parser also fills the two
 * indexes that user() and userByWireId() search. Jump hosts, subscriptions and level replies can
 * be changed after loading; the list of users has no setter here.
 */
#include "glimmerixbackend/backenddata.h"

#include "datafileparser.h"

#include <QFile>

namespace glimmerix::backend {

std::optional<BackendData> BackendData::fromJson(const QByteArray& json, const QDateTime& now, QString* error)
{
    return DataFileParser(now, error).parse(json);
}

std::optional<BackendData> BackendData::fromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString detail;
    // The parser's message is caught in a local string so that the path can be put in front of it.
    std::optional<BackendData> data = fromJson(file.readAll(), QDateTime::currentDateTime(), &detail);
    if (!data && error)
        *error = QStringLiteral("%1: %2").arg(path, detail);
    return data;
}

namespace {

const QString kSamplePath = QStringLiteral(":/glimmerix-backend/sample.json");

} // namespace

QByteArray BackendData::sampleJson()
{
    QFile file(kSamplePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

BackendData BackendData::sample()
{
    QString error;
    std::optional<BackendData> data = fromFile(kSamplePath, &error);
    // The sample is compiled in and checked by the tests; failing here is a build fault.
    Q_ASSERT_X(data, "BackendData::sample", qPrintable(error));
    // Where assertions are compiled out, a sample that fails to load gives empty data.
    return data ? *data : BackendData();
}

const UserRecord* BackendData::user(quint64 uid) const
{
    const auto it = m_userIndex.constFind(uid);
    // Points into m_users, so the pointer must not be kept once this data is replaced.
    return it == m_userIndex.constEnd() ? nullptr : &m_users.at(it.value());
}

const UserRecord* BackendData::userByWireId(quint32 wireId) const
{
    const auto it = m_wireIdIndex.constFind(wireId);
    return it == m_wireIdIndex.constEnd() ? nullptr : &m_users.at(it.value());
}

void BackendData::setAllowedJumpHosts(const QStringList& hosts)
{
    m_allowedJumpHosts.clear();
    // Kept in lower case, since isAllowedJumpHost() lowers the host it looks for.
    for (const QString& host : hosts)
        m_allowedJumpHosts.append(host.toLower());
}

bool BackendData::isAllowedJumpHost(const QString& host) const
{
    return !host.isEmpty() && m_allowedJumpHosts.contains(host.toLower());
}

bool BackendData::isSubscribed(quint32 subscriber, quint32 anchor) const
{
    return m_subscriptions.contains(quint64(subscriber) << 32 | anchor);
}

void BackendData::setSubscribed(quint32 subscriber, quint32 anchor, bool subscribed)
{
    // Widened before the shift, as shifting 32 bits by 32 is undefined. Subscriber 1 and anchor 2
    // give 4294967298.
    const quint64 key = quint64(subscriber) << 32 | anchor;
    if (subscribed)
        m_subscriptions.insert(key);
    else
        m_subscriptions.remove(key);
}

void BackendData::setLevelReply(quint64 uid, const QByteArray& body)
{
    if (body.isEmpty())
        m_levelReplies.remove(uid);
    else
        m_levelReplies.insert(uid, body);
}

const QByteArray* BackendData::levelReply(quint64 uid) const
{
    const auto it = m_levelReplies.constFind(uid);
    return it == m_levelReplies.constEnd() ? nullptr : &it.value();
}

} // namespace glimmerix::backend
