/*
 * Gathers the component's in-memory card data into one compact JSON text. componentStateJson
 * starts from the module manager and asks each manager that exists for its describeState, then
 * adds the download and protocol counters. The describeState methods of both card managers are
 * defined here, next to the helpers that turn single records into JSON objects. User ids go
 * through uidValue throughout, so that large ones keep their digits. The code only reads the
 * managers' data, and anything it sorts is a copy.
 */
#include "statedump.h"

#include "GlimmerixProtocol.h"
#include "commondownload.h"
#include "entprotocol.h"
#include "glimmerixhandle.h"
#include "modulemgr.h"
#include "onaircardmgr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <tuple>
#include <vector>

namespace glimmerix {

namespace {

// A double has 53 significant bits, so above this value neighbouring integers share one double:
// 9007199254740993 would come out as 9007199254740992.
constexpr UID_T kLargestExactJsonNumber = UID_T(1) << 53;

QString text(const std::string& bytes)
{
    // The size is passed along, so a zero byte inside the text does not end it. Bytes that are not
    // valid UTF-8 turn into replacement characters.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Takes any iterable of integers and widens each to UID_T. Since uidValue decides per element, one
// array can mix numbers and decimal texts.
template <class List>
QJsonArray uidArray(const List& uids)
{
    QJsonArray array;
    for (const auto uid : uids)
        array.append(uidValue(UID_T(uid)));
    return array;
}

QJsonArray stringArray(const QList<QString>& texts)
{
    QJsonArray array;
    for (const QString& t : texts)
        array.append(t);
    return array;
}

// Turns one singer's record into JSON. The std::string fields hold raw bytes and pass through
// text, while the QString fields go in as they are. The photos array carries just the links;
// imagePaths is a separate list, and nothing here pairs the two by index.
QJsonObject singerRecord(const SingerInfo& info)
{
    QJsonArray photos;
    for (const PhotoItem& photo : info.photos)
        photos.append(text(photo.photoLink));
    return QJsonObject{{QStringLiteral("uid"), uidValue(info.uid)},
                       {QStringLiteral("nickName"), info.nickName},
                       {QStringLiteral("isCurUser"), info.isCurUser},
                       {QStringLiteral("minlevel"), info.minlevel},
                       {QStringLiteral("levelName"), text(info.levelName)},
                       {QStringLiteral("songname"), text(info.songname)},
                       {QStringLiteral("maxPicCount"), info.maxPicCount},
                       {QStringLiteral("photos"), photos},
                       {QStringLiteral("imagePaths"), stringArray(info.imagePaths)}};
}

// Turns one noble's record into JSON. An invalid expireDate becomes null instead of an empty text,
// so the key is present either way; a valid one is written in ISO form, such as 2000-01-31. The
// medals list reuses uidArray and holds bare numbers.
QJsonObject nobleRecord(const NobleInfo& info)
{
    return QJsonObject{{QStringLiteral("uid"), uidValue(info.uid)},
                       {QStringLiteral("nickName"), info.nickName},
                       {QStringLiteral("nobleName"), info.nobleName},
                       {QStringLiteral("nobleLevel"), static_cast<double>(info.nobleLevel)},
                       {QStringLiteral("noticeEnabled"), info.noticeEnabled},
                       {QStringLiteral("subscribed"), info.subscribed},
                       {QStringLiteral("isCurUser"), info.isCurUser},
                       {QStringLiteral("expireDate"),
                        info.expireDate.isValid() ? QJsonValue(info.expireDate.toString(Qt::ISODate)) : QJsonValue()},
                       {QStringLiteral("carId"), static_cast<double>(info.carId)},
                       {QStringLiteral("carState"), static_cast<double>(info.carState)},
                       {QStringLiteral("plateType"), static_cast<double>(info.plateType)},
                       {QStringLiteral("plateLevel"), static_cast<double>(info.plateLevel)},
                       {QStringLiteral("plateNumber"), info.plateNumber},
                       {QStringLiteral("medals"), uidArray(info.medals)}};
}

QJsonObject picture(std::uint32_t id, const QString& url, const QString& path)
{
    // QJsonValue has no constructor for unsigned integers, so the id is cast to double, which
    // holds every 32-bit value exactly. An empty path becomes null, while an empty url stays an
    // empty text.
    return QJsonObject{{QStringLiteral("id"), static_cast<double>(id)},
                       {QStringLiteral("url"), url},
                       {QStringLiteral("path"), path.isEmpty() ? QJsonValue() : QJsonValue(path)}};
}

} // namespace

QJsonValue uidValue(UID_T uid)
{
    return uid <= kLargestExactJsonNumber ? QJsonValue(static_cast<double>(uid)) : QJsonValue(QString::number(uid));
}

std::string componentStateJson()
{
    QJsonObject state;
    ModuleMgr* moduleMgr = ModuleMgr::instance();
    // Written in both cases, so a reader can tell a component that is not loaded from one with no
    // data. With neither a module manager nor a protocol client the whole result is
    // {"loaded":false,"protocol":null}.
    state.insert(QStringLiteral("loaded"), moduleMgr != nullptr);
    if (moduleMgr) {
        // A manager that does not exist leaves its key out, unlike the protocol entry below, which
        // becomes null.
        if (const OnAirCardMgr* cardMgr = moduleMgr->getOnAirCardMgr())
            state.insert(QStringLiteral("cardManager"), cardMgr->describeState());
        if (const MiniCardMgr* miniCardMgr = moduleMgr->getMiniCardMgr())
            state.insert(QStringLiteral("miniCardManager"), miniCardMgr->describeState());
        if (const GlimmerixHandle* handle = moduleMgr->getGlimmerixHandle())
            state.insert(QStringLiteral("ticketHandler"),
                         QJsonObject{{QStringLiteral("multiVideo"), handle->isMultiVideo()},
                                     {QStringLiteral("users"), uidArray(handle->videoTogetherUids())}});
        const CommonDownload* downloader = CommonDownload::instance();
        state.insert(QStringLiteral("downloader"), QJsonObject{{QStringLiteral("queued"), downloader->queueSize()},
                                                               {QStringLiteral("busy"), downloader->isBusy()}});
    }
    // Stands outside the module manager's block because the protocol client is looked up on its
    // own and can be reported without it.
    const CGlimmerixProtocol* client = CGlimmerixProtocol::instance();
    state.insert(QStringLiteral("protocol"),
                 client ? QJsonValue(QJsonObject{{QStringLiteral("queuedPhotos"), client->queuedDownloads()},
                                                 {QStringLiteral("downloading"), client->isDownloading()}})
                        : QJsonValue());
    return QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace glimmerix

// Collects the card manager's tables into one object. The singers, nobles, medals and cars follow
// the iteration order of their containers, whereas the levels and the joined users are sorted,
// which keeps two dumps of the same data comparable there.
QJsonObject OnAirCardMgr::describeState() const
{
    using glimmerix::uidValue;
    QJsonArray singers;
    for (const SingerInfo& info : m_singerInfoMap)
        singers.append(glimmerix::singerRecord(info));
    QJsonArray nobles;
    for (const NobleInfo& info : m_nobleInfoMap)
        nobles.append(glimmerix::nobleRecord(info));
    // The table keeps no order; the dump lists users ascending.
    std::vector<std::tuple<UID_T, bool, int, bool, int>> rows;
    // The two flags travel with the levels because a stored level of 0 and a level never set would
    // otherwise look alike.
    m_userLevels.forEach([&](UID_T uid, bool hasSinger, int singer, bool hasNoble, int noble) {
        rows.emplace_back(uid, hasSinger, singer, hasNoble, noble);
    });
    // Tuples compare by their first element first, and a uid has one row, so the uid alone decides
    // the order.
    std::sort(rows.begin(), rows.end());
    QJsonArray levels;
    for (const auto& [uid, hasSinger, singer, hasNoble, noble] : rows) {
        QJsonObject row{{QStringLiteral("uid"), uidValue(uid)}};
        // A level that was never set leaves its key out. A user 7 with just a noble level of 3
        // gives {"noble":3,"uid":7}, while a stored 0 is written as 0.
        if (hasSinger)
            row.insert(QStringLiteral("singer"), singer);
        if (hasNoble)
            row.insert(QStringLiteral("noble"), noble);
        levels.append(row);
    }
    QJsonArray medals;
    for (const MedalInfo& medal : m_medalInfoMap)
        medals.append(glimmerix::picture(medal.medalId, medal.smallImageUrl, medal.imagePath));
    QJsonArray cars;
    for (const CarInfo& car : m_carInfoMap)
        cars.append(glimmerix::picture(car.carId, car.imageUrl, car.imagePath));
    // Copied into a list because the sort needs random access and this const method must leave the
    // member alone.
    QList<quint32> joined(m_joinActUids.cbegin(), m_joinActUids.cend());
    std::sort(joined.begin(), joined.end());
    // Every key is written even when its table is empty, which then shows as an empty array.
    // lastPos is the pair x, y.
    return QJsonObject{
        {QStringLiteral("inChannel"), m_bEnterChannel},
        {QStringLiteral("singers"), singers},
        {QStringLiteral("nobles"), nobles},
        {QStringLiteral("levels"), levels},
        {QStringLiteral("medals"), medals},
        {QStringLiteral("cars"), cars},
        {QStringLiteral("joinedActivity"), glimmerix::uidArray(joined)},
        {QStringLiteral("lastWindowRule"), QJsonObject{{QStringLiteral("uid"), uidValue(m_lastWindowRule.uid)},
                                                       {QStringLiteral("kind"), m_lastWindowRule.kind},
                                                       {QStringLiteral("initialised"), m_lastWindowRule.initialised}}},
        {QStringLiteral("lastPos"), QJsonArray{m_lastPos.x(), m_lastPos.y()}},
        {QStringLiteral("lastRequested"), QJsonObject{{QStringLiteral("singer"), uidValue(m_lastReqSingerUid)},
                                                      {QStringLiteral("noble"), uidValue(m_lastReqNobleUid)}}},
    };
}

// Lists the mini card's two maps as arrays of objects, with the map key stored as uid in each.
// With both maps empty the result is {"imids":[],"levelOrders":[]}.
QJsonObject MiniCardMgr::describeState() const
{
    using glimmerix::uidValue;
    QJsonArray imids;
    // Explicit iterators are used because a range-for over a Qt map yields the values alone, and
    // the uid is the key.
    for (auto it = m_imidMap.constBegin(); it != m_imidMap.constEnd(); ++it)
        imids.append(QJsonObject{{QStringLiteral("uid"), uidValue(it.key())},
                                 {QStringLiteral("imid"), static_cast<double>(it.value())}});
    QJsonArray levelOrders;
    for (auto it = m_levelOrderMap.constBegin(); it != m_levelOrderMap.constEnd(); ++it) {
        const LevelOrderInfo& info = it.value();
        // The uid comes from the key, and expireDate is passed on as stored, without the ISO
        // conversion and null that nobleRecord applies.
        levelOrders.append(QJsonObject{{QStringLiteral("uid"), uidValue(it.key())},
                                       {QStringLiteral("maxLevel"), static_cast<double>(info.maxLevel)},
                                       {QStringLiteral("minLevel"), static_cast<double>(info.minLevel)},
                                       {QStringLiteral("noble"), static_cast<double>(info.noble)},
                                       {QStringLiteral("expireDate"), info.expireDate},
                                       {QStringLiteral("isSinger"), info.isSinger}});
    }
    return QJsonObject{{QStringLiteral("imids"), imids}, {QStringLiteral("levelOrders"), levelOrders}};
}
