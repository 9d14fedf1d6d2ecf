/*
 * Builds the sandbox channel's test data: the backend's own sample users, then one user with an
 * expired noble title, then a row of generated users. Each generated user follows from its index i
 * alone, with remainders of i choosing the nick, singer, noble, car and medals, so repeated calls
 * give the same data and a case can be found by its index. The remaining functions give the
 * sub-channels, login choices and queues that go with these users, and they rely on the same uids
 * and index pattern.
 */
#include "samplechannel.h"

#include "glimmerixbackend/backenddata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

namespace {

// Generated user i has the uid 30001 + i. subChannelOf uses the same number as its border, so
// named users meant for the lobby need smaller uids.
constexpr UID_T kFirstGenerated = 30001;

// Every noble value a badge exists for: titles, expired titles (shown in the own
// row only) and the large values whose hover opens no card.
constexpr std::array<quint32, 22> kNobleValues = {1,     2,     3,     4,     5,     6,    7,     101,
                                                  102,   103,   104,   105,   106,   107,  11001, 11002,
                                                  21001, 21002, 31001, 31002, 41001, 41002};

// The order matters: nobleOf uses tier - 1 as the index, so Baron is tier 1 and King tier 7.
const QStringList& titles()
{
    static const QStringList list = {QStringLiteral("Baron"),   QStringLiteral("Viscount"), QStringLiteral("Earl"),
                                     QStringLiteral("Marquis"), QStringLiteral("Duke"),     QStringLiteral("Prince"),
                                     QStringLiteral("King")};
    return list;
}

const QStringList& names()
{
    static const QStringList list = {QStringLiteral("Amber"),  QStringLiteral("Birch"),  QStringLiteral("Coral"),
                                     QStringLiteral("Delta"),  QStringLiteral("Echo"),   QStringLiteral("Flint"),
                                     QStringLiteral("Garnet"), QStringLiteral("Harbor"), QStringLiteral("Iris"),
                                     QStringLiteral("Jade"),   QStringLiteral("Koi"),    QStringLiteral("Lumen"),
                                     QStringLiteral("Moss"),   QStringLiteral("Nimbus"), QStringLiteral("Onyx"),
                                     QStringLiteral("Pine"),   QStringLiteral("Quill"),  QStringLiteral("Reed"),
                                     QStringLiteral("Sable"),  QStringLiteral("Tide"),   QStringLiteral("Umber"),
                                     QStringLiteral("Vale"),   QStringLiteral("Wren"),   QString::fromUtf8("小星"),
                                     QString::fromUtf8("歌手")};
    return list;
}

// Texts a server might send to break a view: markup, a link, an address of a local
// file, direction overrides, control characters, an empty and a very long name.
QString hostileNick(int i)
{
    // These indexes are all odd and leave 2 when divided by 3, so generatedUser gives these users
    // neither a singer nor a noble part. An index appears only if kGeneratedUsers is larger than
    // it.
    switch (i) {
    case 5:
        return QStringLiteral("<b>bold</b> & <i>italic</i>");
    case 11:
        return QStringLiteral("<img src=\"file:///etc/passwd\">");
    case 17:
        return QStringLiteral("<a href=\"javascript:alert(1)\">click me</a>");
    case 23:
        return QStringLiteral("Long").repeated(50);
    case 29:
        return QString::fromUtf8("\u202Edesrever\u202C rtl");
    case 35:
        return QString();
    case 41:
        return QStringLiteral("tab\tand\nnewline");
    default:
        // The number keeps repeated names apart: the list has 25, so i = 30 takes entry 5 and
        // becomes "Flint 31".
        return QStringLiteral("%1 %2").arg(names().at(i % names().size())).arg(i + 1);
    }
}

QString picture(const QString& kind, const QString& name)
{
    // Only %1 and %2 are filled in; "{http}" stays in the data as literal text.
    return QStringLiteral("{http}/pictures/%1/%2.png").arg(kind, name);
}

QJsonObject singerOf(int i, quint64 uid)
{
    // Levels 1 to 52 in turn (51 and 52 are drawn capped at 50), and one far above.
    const int level = i == 1 ? 1000 : 1 + i % 52;
    // Runs from 0 to 4. max_pic_count below is 0 without photos, else the photo count, plus one
    // for odd i: i = 6 has 1 photo and a maximum of 1, i = 7 has 2 and a maximum of 3.
    const int photos = i % 5;
    QJsonArray photoList;
    for (int n = 1; n <= photos; ++n)
        photoList.append(
            QJsonObject{{QStringLiteral("picture"),
                         picture(QStringLiteral("photo"), QStringLiteral("%1_%2").arg(uid).arg(n))},
                        {QStringLiteral("page"), QStringLiteral("{http}/pages/album/%1/%2").arg(uid).arg(n)}});
    // Four levels below the maximum but at least 1: level 52 gives 48, level 3 gives 1.
    return QJsonObject{{QStringLiteral("min_level"), std::max(1, level - 4)},
                       {QStringLiteral("max_level"), level},
                       {QStringLiteral("level_name"), QStringLiteral("Level %1").arg(level)},
                       {QStringLiteral("song_name"), QStringLiteral("Song %1").arg(i + 1)},
                       {QStringLiteral("song_link"), QStringLiteral("{http}/pages/song/%1").arg(uid)},
                       {QStringLiteral("zone_link"), QStringLiteral("{http}/pages/zone/%1").arg(uid)},
                       {QStringLiteral("album_link"), QStringLiteral("{http}/pages/album/%1").arg(uid)},
                       {QStringLiteral("setting_link"), QStringLiteral("{http}/pages/settings/%1").arg(uid)},
                       {QStringLiteral("contract_channel"), QString::number(SampleChannel::kChannelId)},
                       {QStringLiteral("max_pic_count"), photos == 0 ? 0 : photos + i % 2},
                       {QStringLiteral("photos"), photoList}};
}

QJsonObject carOf(int i)
{
    // Every plate style key (and two that fall back to the default), empty and
    // hostile plate texts, and the three car states.
    struct Plate
    {
        int type;
        int level;
    };
    static const std::array<Plate, 11> plates = {
        {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {1, 9}, {3, 0}, {0, 0}, {5, 5}}};
    static const std::array<int, 5> states = {1, 1, 1, 0, 2};
    // nobleOf asks for a car only when i is a multiple of 4, so i / 4 steps through the plates one
    // by one: i = 4 takes the second, i = 44 the first again. The states cycle by the same step,
    // and as 11 and 5 share no factor, 55 cars in a row cover every pairing of plate and state.
    const Plate plate = plates[static_cast<std::size_t>(i / 4) % plates.size()];
    QString text = QStringLiteral("GLX %1").arg(i + 100);
    // Both remainders are multiples of 4, as they must be to reach a user with a car: i = 8 has an
    // empty plate, i = 16 the markup.
    if (i % 20 == 8)
        text.clear();
    else if (i % 20 == 16)
        text = QStringLiteral("<u>PLATE</u>");
    // With i a multiple of 4 this gives the ids 1, 5 and 9.
    const int carId = 1 + i % 12;
    return QJsonObject{{QStringLiteral("id"), carId},
                       {QStringLiteral("picture"), picture(QStringLiteral("car"), QString::number(carId))},
                       {QStringLiteral("plate_type"), plate.type},
                       {QStringLiteral("plate_level"), plate.level},
                       {QStringLiteral("plate_text"), text},
                       {QStringLiteral("state"), states[static_cast<std::size_t>(i / 4) % states.size()]}};
}

QJsonObject nobleOf(int i)
{
    // Only even i get here, so i / 2 walks the values without gaps and starts over at i = 44.
    const quint32 value = kNobleValues[static_cast<std::size_t>(i / 2) % kNobleValues.size()];
    const bool expired = value > 100 && value < 1000;
    // The last two digits are the tier of small values, the ten-thousands digit that of large
    // ones: 105 gives 5 and "Duke", 21002 gives 2 and "Viscount". The clamp below keeps the title
    // index inside the list.
    const int tier = static_cast<int>(value > 1000 ? value / 10000 : value % 100);
    QString title = titles().at(std::clamp(tier, 1, 7) - 1);
    if (i % 40 == 10)
        title = QStringLiteral("<script>alert(1)</script>");
    // Expired titles get negative days: i = 14 has the value 101 and -15 days, while i = 0 has the
    // value 1 and 30 days.
    QJsonObject noble{{QStringLiteral("level"), static_cast<int>(value)},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("expires_in_days"), expired ? -(1 + i % 30) : 30 + i}};
    if (i % 4 == 0)
        noble.insert(QStringLiteral("car"), carOf(i));
    QJsonArray medals;
    const int count = (i / 2) % 8; // 0 to 7: seven medals show six
    for (int k = 0; k < count; ++k) {
        // Steps of 7 modulo 40 keep the ids of one user distinct for up to seven medals: i = 6 has
        // three, with the ids 7, 14 and 21.
        const int id = 1 + (i + k * 7) % 40;
        medals.append(QJsonObject{{QStringLiteral("id"), id},
                                  {QStringLiteral("picture"), picture(QStringLiteral("medal"), QString::number(id))}});
    }
    noble.insert(QStringLiteral("medals"), medals);
    return noble;
}

QJsonObject generatedUser(int i)
{
    const quint64 uid = kFirstGenerated + static_cast<quint64>(i);
    // QJsonValue has no unsigned 64-bit type, so the uid is stored as a double, which is exact up
    // to 2^53.
    QJsonObject user{{QStringLiteral("uid"), static_cast<double>(uid)},
                     {QStringLiteral("nick"), hostileNick(i)},
                     {QStringLiteral("live_notice"), i % 4 == 0},
                     {QStringLiteral("activity_status"), i % 7 == 0 ? 1 : 0}};
    // Together with the noble test below, this repeats every six users: i = 0 and 4 have both
    // parts, 1 and 3 only a singer, 2 only a noble, 5 neither.
    if (i % 3 != 2)
        user.insert(QStringLiteral("singer"), singerOf(i, uid));
    if (i % 2 == 0)
        user.insert(QStringLiteral("noble"), nobleOf(i));
    return user;
}

// The second own identity: a noble title that ended two days ago (expired value 105).
QJsonObject expiredOwnNoble()
{
    // Written out by hand but in step with nobleOf: 105 lies in its expired range, tier 5 is
    // "Duke" and the days are negative.
    return QJsonObject{
        {QStringLiteral("uid"), static_cast<double>(SampleChannel::kExpiredOwnNoble)},
        {QStringLiteral("nick"), QStringLiteral("Gale")},
        {QStringLiteral("noble"),
         QJsonObject{{QStringLiteral("level"), 105},
                     {QStringLiteral("title"), QStringLiteral("Duke")},
                     {QStringLiteral("expires_in_days"), -2},
                     {QStringLiteral("car"),
                      QJsonObject{{QStringLiteral("id"), 5},
                                  {QStringLiteral("picture"), picture(QStringLiteral("car"), QStringLiteral("5"))},
                                  {QStringLiteral("plate_type"), 2},
                                  {QStringLiteral("plate_level"), 5},
                                  {QStringLiteral("plate_text"), QStringLiteral("GAL 007")},
                                  {QStringLiteral("state"), 1}}},
                     {QStringLiteral("medals"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), 21},
                                             {QStringLiteral("picture"),
                                              picture(QStringLiteral("medal"), QStringLiteral("21"))}},
                                 QJsonObject{{QStringLiteral("id"), 35},
                                             {QStringLiteral("picture"),
                                              picture(QStringLiteral("medal"), QStringLiteral("35"))}}}}}}};
}

} // namespace

QByteArray SampleChannel::dataJson()
{
    QJsonObject root = QJsonDocument::fromJson(glimmerix::backend::BackendData::sampleJson()).object();
    // This is a copy of the array, so it has to be inserted again below; the sample's other keys
    // stay untouched.
    QJsonArray users = root.value(QStringLiteral("users")).toArray();
    users.append(expiredOwnNoble());
    for (int i = 0; i < kGeneratedUsers; ++i)
        users.append(generatedUser(i));
    root.insert(QStringLiteral("users"), users);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QList<SampleChannel::SubChannel> SampleChannel::subChannels()
{
    // The three ids are consecutive, and subChannelOf counts on that; a change in their number
    // must be made there too.
    return {{kChannelId, QStringLiteral("Lobby")},
            {kChannelId + 1, QStringLiteral("Stage")},
            {kChannelId + 2, QStringLiteral("Backstage")}};
}

quint32 SampleChannel::subChannelOf(UID_T uid)
{
    // The sample's named users sit in the lobby, the generated ones spread out.
    if (uid < kFirstGenerated)
        return kChannelId;
    // 30001 leaves 1 and goes to the Stage, 30002 leaves 2 for Backstage, 30003 leaves 0 for the
    // Lobby.
    return kChannelId + static_cast<quint32>(uid % 3);
}

QList<UID_T> SampleChannel::loginCandidates()
{
    return {kExpiringOwnNoble, kExpiredOwnNoble, 10004, 10001};
}

QList<UID_T> SampleChannel::defaultMicQueue()
{
    // 4294987301 does not fit in 32 bits; cut to them it would read 20005, so a narrowed uid shows
    // up as a different one. The generated users are i = 0 and 4, with singer, noble and car, and
    // i = 8, with a noble, an empty plate and no singer.
    return {
        10001, 10002, UID_T{4294987301}, kFirstGenerated, kFirstGenerated + 4, kFirstGenerated + 8, kExpiringOwnNoble};
}

QList<UID_T> SampleChannel::defaultVideoTogether()
{
    // Each of these also stands in defaultMicQueue; keep that in mind when changing either list.
    return {10002, kFirstGenerated, kFirstGenerated + 4, kExpiringOwnNoble};
}

qint64 SampleChannel::imidOf(UID_T uid)
{
    // Keeps the last five digits of the uid: 30001 becomes 8830001. Uids that differ by a multiple
    // of 100000 get the same result.
    return 8800000 + static_cast<qint64>(uid % 100000);
}
