/*
 * Turns a JSON data file into BackendData, strictly: unknown keys, wrong types and numbers out of
 * range are errors. parse() walks the top level and hands each part to a parse function, which
 * reads its fields through the small helpers at the end. Each step passes down the path of the
 * value it reads, so that fail() can say where the problem is. A helper returns false after
 * reporting, and callers return at once, so the first problem ends the parse. Absent optional keys
 * leave the record's default in place.
 */
#include "datafileparser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace glimmerix::backend {

namespace {

// Used both to check a written expire_date and to write the one worked out from expires_in_days,
// so both forms end up alike.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// child("users[2]", "uid") gives "users[2].uid". The root has an empty path, and its keys then
// stand without a leading dot.
QString child(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

// The index counts from 0, as in the array: the third user is "users[2]".
QString element(const QString& path, int index)
{
    return QStringLiteral("%1[%2]").arg(path).arg(index);
}

// Line and column of a byte offset, for parse errors a person can find.
QString position(const QByteArray& json, int offset)
{
    int line = 1;
    int column = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json.at(i) == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

} // namespace

// Only the pointer to the error string is kept, so the string must live until parse() is done. It
// may be null, in which case messages are dropped.
DataFileParser::DataFileParser(const QDateTime& now, QString* error)
    : m_now(now)
    , m_error(error)
{
}

std::optional<BackendData> DataFileParser::parse(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        fail(QString(), QStringLiteral("not valid JSON (%1 at %2)")
                            .arg(parseError.errorString(), position(json, parseError.offset)));
        return std::nullopt;
    }
    QJsonObject root;
    // A document with an array at the top is passed on as a null value, so that object() reports
    // it like any other value that is not an object.
    if (!object(document.isObject() ? QJsonValue(document.object()) : QJsonValue(), QString(),
                {"logged_in_uid", "allowed_jump_hosts", "subscriptions", "users", "level_replies"}, &root))
        return std::nullopt;

    BackendData data;
    quint64 loggedIn = 0;
    // Optional: without it the id stays 0, which parseUser() refuses as a user id. The id is not
    // checked against the users in the file.
    if (!unsignedNumber(root, QStringLiteral("logged_in_uid"), QString(), std::numeric_limits<quint64>::max(),
                        &loggedIn))
        return std::nullopt;
    data.m_loggedInUid = loggedIn;

    const QJsonValue hosts = root.value(QStringLiteral("allowed_jump_hosts"));
    QStringList names;
    if (!eachElement(hosts, QStringLiteral("allowed_jump_hosts"), QStringLiteral("expected an array of host names"),
                     [&](const QJsonValue& host, const QString& hostPath) {
                         if (!host.isString() || host.toString().isEmpty())
                             return fail(hostPath, QStringLiteral("expected a host name"));
                         names.append(host.toString());
                         return true;
                     }))
        return std::nullopt;
    if (!hosts.isUndefined())
        data.setAllowedJumpHosts(names);

    const QJsonValue users = root.value(QStringLiteral("users"));
    // Unlike the other lists this one is required, because a missing key gives an undefined value
    // and that is no array.
    if (!users.isArray())
        return failed(QStringLiteral("users"), QStringLiteral("expected an array of users"));
    const QJsonArray userArray = users.toArray();
    for (int i = 0; i < userArray.size(); ++i) {
        const QString path = element(QStringLiteral("users"), i);
        // A fresh record for each element, so nothing from the previous user shows through where a
        // key is absent.
        UserRecord user;
        if (!parseUser(userArray.at(i), path, &user))
            return std::nullopt;
        if (data.m_userIndex.contains(user.uid))
            return failed(path, QStringLiteral("user %1 appears twice").arg(user.uid));
        // Ids 1 and 4294967297 both have the wire id 1. Letting both in would make the second
        // replace the first in m_wireIdIndex, and the first could no longer be found by its wire
        // id.
        if (data.m_wireIdIndex.contains(user.wireId()))
            return failed(path, QStringLiteral("user %1 has the same low 32 bits (%2) as another user; the "
                                               "wire could not tell them apart")
                                    .arg(user.uid)
                                    .arg(user.wireId()));
        // The size before the append is the position this user is about to get, so both indexes
        // must be filled before the user is added.
        data.m_userIndex.insert(user.uid, data.m_users.size());
        data.m_wireIdIndex.insert(user.wireId(), data.m_users.size());
        data.m_users.append(user);
    }

    // Neither list is compared with the users: a subscription or a level reply may name an id that
    // has no record.
    if (!parseSubscriptions(root.value(QStringLiteral("subscriptions")), QStringLiteral("subscriptions"), &data)
        || !parseLevelReplies(root.value(QStringLiteral("level_replies")), QStringLiteral("level_replies"), &data))
        return std::nullopt;
    return data;
}

// Fills the record in place as it reads, so after false it may be half filled and has to be thrown
// away, as parse() does.
bool DataFileParser::parseUser(const QJsonValue& value, const QString& path, UserRecord* user)
{
    QJsonObject o;
    if (!object(value, path, {"uid", "nick", "live_notice", "activity_status", "singer", "noble"}, &o))
        return false;
    // The only required number of a user. Large ids can be written as strings, see
    // unsignedNumber().
    if (!unsignedNumber(o, QStringLiteral("uid"), path, std::numeric_limits<quint64>::max(), &user->uid, true))
        return false;
    if (user->uid == 0)
        return fail(child(path, QStringLiteral("uid")), QStringLiteral("0 is no user id"));
    if (!text(o, QStringLiteral("nick"), path, &user->nick)
        || !flag(o, QStringLiteral("live_notice"), path, &user->liveNotice)
        || !u32(o, QStringLiteral("activity_status"), path, &user->activityStatus))
        return false;
    // The key's presence decides, not its content. An empty object gives a singer with default
    // values, while null is refused by object() and does not count as absent.
    if (o.contains(QStringLiteral("singer"))) {
        SingerRecord singer;
        if (!parseSinger(o.value(QStringLiteral("singer")), child(path, QStringLiteral("singer")), &singer))
            return false;
        user->singer = singer;
    }
    if (o.contains(QStringLiteral("noble"))) {
        NobleRecord noble;
        if (!parseNoble(o.value(QStringLiteral("noble")), child(path, QStringLiteral("noble")), &noble))
            return false;
        user->noble = noble;
    }
    return true;
}

// The fields are checked one at a time and not against each other: nothing here compares min_level
// with max_level, or the number of photos with max_pic_count.
bool DataFileParser::parseSinger(const QJsonValue& value, const QString& path, SingerRecord* singer)
{
    QJsonObject o;
    if (!object(value, path,
                {"min_level", "max_level", "level_name", "song_name", "song_link", "zone_link", "album_link",
                 "setting_link", "contract_channel", "max_pic_count", "photos"},
                &o))
        return false;
    if (!u32(o, QStringLiteral("min_level"), path, &singer->minLevel)
        || !u32(o, QStringLiteral("max_level"), path, &singer->maxLevel)
        || !text(o, QStringLiteral("level_name"), path, &singer->levelName)
        || !text(o, QStringLiteral("song_name"), path, &singer->songName)
        || !text(o, QStringLiteral("song_link"), path, &singer->songLink)
        || !text(o, QStringLiteral("zone_link"), path, &singer->zoneLink)
        || !text(o, QStringLiteral("album_link"), path, &singer->albumLink)
        || !text(o, QStringLiteral("setting_link"), path, &singer->settingLink)
        || !text(o, QStringLiteral("contract_channel"), path, &singer->contractChannel)
        || !u32(o, QStringLiteral("max_pic_count"), path, &singer->maxPicCount))
        return false;

    return eachElement(o.value(QStringLiteral("photos")), child(path, QStringLiteral("photos")),
                       QStringLiteral("expected an array of photos"),
                       [&](const QJsonValue& item, const QString& photoPath) {
                           QJsonObject p;
                           PhotoRecord photo;
                           if (!object(item, photoPath, {"picture", "page"}, &p)
                               || !text(p, QStringLiteral("picture"), photoPath, &photo.picture)
                               || !text(p, QStringLiteral("page"), photoPath, &photo.page))
                               return false;
                           singer->photos.append(photo);
                           return true;
                       });
}

bool DataFileParser::parseNoble(const QJsonValue& value, const QString& path, NobleRecord* noble)
{
    QJsonObject o;
    if (!object(value, path, {"level", "title", "expire_date", "expires_in_days", "car", "medals"}, &o))
        return false;
    if (!u32(o, QStringLiteral("level"), path, &noble->level) || !text(o, QStringLiteral("title"), path, &noble->title))
        return false;

    const bool hasDate = o.contains(QStringLiteral("expire_date"));
    const bool hasDays = o.contains(QStringLiteral("expires_in_days"));
    // Both keys fill the same expireDate, so giving both would leave open which one counts. With
    // neither, the date stays empty.
    if (hasDate && hasDays)
        return fail(path, QStringLiteral("give either expire_date or expires_in_days, not both"));
    if (hasDate) {
        if (!text(o, QStringLiteral("expire_date"), path, &noble->expireDate))
            return false;
        // Only the check uses the parsed date; the record keeps the text as written. An empty
        // string does not parse and is refused too.
        if (!QDateTime::fromString(noble->expireDate, kDateFormat).isValid())
            return fail(child(path, QStringLiteral("expire_date")),
                        QStringLiteral("expected \"yyyy-MM-dd HH:mm:ss\", got \"%1\"").arg(noble->expireDate));
    }
    if (hasDays) {
        const QJsonValue days = o.value(QStringLiteral("expires_in_days"));
        const double d = days.toDouble();
        if (!days.isDouble() || d != std::floor(d) || std::fabs(d) > 36500)
            return fail(child(path, QStringLiteral("expires_in_days")),
                        QStringLiteral("expected a whole number of days (negative: already expired)"));
        // Counted from the instant given to the constructor, keeping its time of day: with -1 the
        // title ran out at this time yesterday.
        noble->expireDate = m_now.addDays(static_cast<qint64>(d)).toString(kDateFormat);
    }

    if (o.contains(QStringLiteral("car"))) {
        CarRecord car;
        if (!parseCar(o.value(QStringLiteral("car")), child(path, QStringLiteral("car")), &car))
            return false;
        noble->car = car;
    }

    return eachElement(o.value(QStringLiteral("medals")), child(path, QStringLiteral("medals")),
                       QStringLiteral("expected an array of medals"),
                       [&](const QJsonValue& item, const QString& medalPath) {
                           QJsonObject m;
                           MedalRecord medal;
                           if (!object(item, medalPath, {"id", "picture"}, &m)
                               || !u32(m, QStringLiteral("id"), medalPath, &medal.id)
                               || !text(m, QStringLiteral("picture"), medalPath, &medal.picture))
                               return false;
                           noble->medals.append(medal);
                           return true;
                       });
}

// The chain stops at the first false, so object() must stay in front: it fills o, which the other
// calls read.
bool DataFileParser::parseCar(const QJsonValue& value, const QString& path, CarRecord* car)
{
    QJsonObject o;
    return object(value, path, {"id", "picture", "plate_type", "plate_level", "plate_text", "state"}, &o)
        && u32(o, QStringLiteral("id"), path, &car->id) && text(o, QStringLiteral("picture"), path, &car->picture)
        && u32(o, QStringLiteral("plate_type"), path, &car->plateType)
        && u32(o, QStringLiteral("plate_level"), path, &car->plateLevel)
        && text(o, QStringLiteral("plate_text"), path, &car->plateText)
        && u32(o, QStringLiteral("state"), path, &car->state);
}

bool DataFileParser::parseSubscriptions(const QJsonValue& value, const QString& path, BackendData* data)
{
    return eachElement(value, path, QStringLiteral("expected an array of {\"subscriber\", \"anchor\"}"),
                       [&](const QJsonValue& item, const QString& itemPath) {
                           QJsonObject o;
                           if (!object(item, itemPath, {"subscriber", "anchor"}, &o))
                               return false;
                           // Checked here because unsignedNumber() takes a missing key as fine
                           // unless told otherwise, and the 0 left behind would be stored as an
                           // id.
                           if (!o.contains(QStringLiteral("subscriber")) || !o.contains(QStringLiteral("anchor")))
                               return fail(itemPath, QStringLiteral("needs both subscriber and anchor"));
                           quint64 subscriberUid = 0;
                           quint64 anchorUid = 0;
                           if (!unsignedNumber(o, QStringLiteral("subscriber"), itemPath,
                                               std::numeric_limits<quint64>::max(), &subscriberUid)
                               || !unsignedNumber(o, QStringLiteral("anchor"), itemPath,
                                                  std::numeric_limits<quint64>::max(), &anchorUid))
                               return false;
                           // Subscriptions are kept by wire id, so only the low 32 bits stay:
                           // 4294967301 is stored as 5. Repeating a pair changes nothing, as the
                           // store is a set.
                           data->setSubscribed(static_cast<quint32>(subscriberUid), static_cast<quint32>(anchorUid),
                                               true);
                           return true;
                       });
}

// A short body with a repeat count lets a small data file describe a very large reply.
bool DataFileParser::parseLevelReplies(const QJsonValue& value, const QString& path, BackendData* data)
{
    return eachElement(
        value, path, QStringLiteral("expected an array of {\"uid\", \"body\", \"repeat\"}"),
        [&](const QJsonValue& item, const QString& itemPath) {
            QJsonObject o;
            QString body;
            quint64 uid = 0;
            quint64 repeat = 1;
            // An absent repeat leaves 1. Its upper limit of 33554432 also guards the
            // multiplication below, which could then overflow 64 bits only with a body of 2^39
            // bytes or more.
            if (!object(item, itemPath, {"uid", "body", "repeat"}, &o)
                || !unsignedNumber(o, QStringLiteral("uid"), itemPath, std::numeric_limits<quint64>::max(), &uid, true)
                || !text(o, QStringLiteral("body"), itemPath, &body)
                || !unsignedNumber(o, QStringLiteral("repeat"), itemPath, BackendData::kMaxLevelReplyBytes, &repeat))
                return false;
            // The size limit is about bytes sent, so the text is converted before it is measured;
            // a character may take several bytes.
            const QByteArray once = body.toUtf8();
            // An empty body must not reach setLevelReply(), which takes it as an order to remove
            // the reply.
            if (once.isEmpty() || repeat == 0)
                return fail(itemPath, QStringLiteral("a reply needs a body, repeated at least once"));
            // Tested before the repeated text is built, so that an oversized reply costs no
            // memory. A body of 16 bytes may be repeated 2097152 times, exactly the limit, and not
            // once more.
            if (quint64(once.size()) * repeat > quint64(BackendData::kMaxLevelReplyBytes))
                return fail(itemPath,
                            QStringLiteral("the reply would exceed %1 bytes").arg(BackendData::kMaxLevelReplyBytes));
            // If a user id is listed twice, the later reply replaces the earlier one.
            data->setLevelReply(uid, once.repeated(static_cast<qsizetype>(repeat)));
            return true;
        });
}

// Calls parseElement with each value and its path, in order, and stops at the first false. The
// callback has to report the problem itself, since nothing is added to the message here.
bool DataFileParser::eachElement(const QJsonValue& value, const QString& path, const QString& notAnArray,
                                 const std::function<bool(const QJsonValue&, const QString&)>& parseElement)
{
    // An absent list is the same as an empty one. An explicit null is not undefined and fails as
    // no array.
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return fail(path, notAnArray);
    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        if (!parseElement(array.at(i), element(path, i)))
            return false;
    }
    return true;
}

bool DataFileParser::object(const QJsonValue& value, const QString& path, const QStringList& keys, QJsonObject* out)
{
    if (!value.isObject())
        return fail(path, QStringLiteral("expected an object"));
    *out = value.toObject();
    // Without this check a misspelt key would be ignored and its field would quietly keep the
    // default. A new key of the format must therefore be added to the caller's list as well as
    // read.
    for (auto it = out->constBegin(); it != out->constEnd(); ++it) {
        if (!keys.contains(it.key()))
            return fail(
                path, QStringLiteral("unknown key \"%1\" (known: %2)").arg(it.key(), keys.join(QStringLiteral(", "))));
    }
    return true;
}

// Takes a JSON number or a string of digits. When the key is absent and not required, out is left
// untouched, so the caller's starting value acts as the default.
bool DataFileParser::unsignedNumber(const QJsonObject& object, const QString& key, const QString& path, quint64 max,
                                    quint64* out, bool required)
{
    const QJsonValue value = object.value(key);
    const QString where = child(path, key);
    if (value.isUndefined())
        return required ? fail(where, QStringLiteral("missing")) : true;
    if (value.isString()) {
        // Ids above 2^53 do not survive a JSON number; they may be written as text.
        bool ok = false;
        const QString digits = value.toString();
        const quint64 number = digits.toULongLong(&ok);
        // toULongLong() reports overflow and stray letters through ok, but it accepts leading
        // spaces and a plus sign. The test of the first character refuses " 5" and "+5".
        if (!ok || digits.isEmpty() || !digits.at(0).isDigit() || number > max)
            return fail(where, QStringLiteral("expected an unsigned whole number, got \"%1\"").arg(digits));
        *out = number;
        return true;
    }
    const double d = value.toDouble(-1);
    // The order matters: the cast to quint64 is undefined for a negative or far too large double,
    // so the range tests come before it. The comparison with floor() refuses fractions such as
    // 5.5.
    if (!value.isDouble() || d < 0 || d != std::floor(d) || d > 9007199254740992.0 || static_cast<quint64>(d) > max)
        return fail(where, QStringLiteral("expected an unsigned whole number up to %1").arg(max));
    *out = static_cast<quint64>(d);
    return true;
}

bool DataFileParser::u32(const QJsonObject& object, const QString& key, const QString& path, quint32* out)
{
    // Starts from the present value, so that an absent key writes the default back unchanged. The
    // limit is checked on 64 bits: 4294967296 is refused and does not wrap to 0.
    quint64 value = *out;
    if (!unsignedNumber(object, key, path, std::numeric_limits<quint32>::max(), &value))
        return false;
    *out = static_cast<quint32>(value);
    return true;
}

// An absent key keeps the present text, an empty string replaces it, and null is an error.
bool DataFileParser::text(const QJsonObject& object, const QString& key, const QString& path, QString* out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isString())
        return fail(child(path, key), QStringLiteral("expected a string"));
    *out = value.toString();
    return true;
}

// Only the JSON values true and false count; 1 and "true" are refused.
bool DataFileParser::flag(const QJsonObject& object, const QString& key, const QString& path, bool* out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isBool())
        return fail(child(path, key), QStringLiteral("expected true or false"));
    *out = value.toBool();
    return true;
}

// The counterpart of fail() for parse(), whose optional result cannot be made from fail()'s false
// as an empty one.
std::nullopt_t DataFileParser::failed(const QString& path, const QString& message)
{
    fail(path, message);
    return std::nullopt;
}

// Returns false in every case, so that a caller can report and give up in one return statement.
// Problems at the root have no path, and their message stands without a prefix.
bool DataFileParser::fail(const QString& path, const QString& message)
{
    if (m_error)
        *m_error = path.isEmpty() ? message : path + QStringLiteral(": ") + message;
    return false;
}

} // namespace glimmerix::backend
