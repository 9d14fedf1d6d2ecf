/*
 * Runs the badges and hover cards of a channel visit and caches the records they show. Entering
 * builds the handlers, protocol object and windows and registers them with the host; leaving
 * undoes this and empties the caches. A hover goes through requestShowCard to tryShowCard, which
 * shows the card when the records are cached and otherwise requests them. The hover is remembered,
 * so the noble answer can try again. Singer and noble records are keyed by 32-bit ids, though the
 * host may know a user by a wider one.
 */
#include "onaircardmgr.h"

#include "GlimmerixProtocol.h"
#include "cardtext.h"
#include "commondownload.h"
#include "decimaltext.h"
#include "entryapi.h"
#include "glimmerixhandle.h"
#include "glimmerixonair.h"
#include "glimmerixonmaixu.h"
#include "glimmerixonnoble.h"
#include "glimmerixtipsmgr.h"
#include "glimmerixwndmanager.h"
#include "logstream.h"
#include "modulemgr.h"

#include "ktbase/nameregistry.h"
#include "ktutility/appdatapath.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSize>

#include <algorithm>

namespace {

// In milliseconds: the first wait before asking who joined the activity, and the longest one that
// doubling reaches.
constexpr int kFirstActivityInterval = 200;
constexpr int kLastActivityInterval = 1600;
// How far the cursor may move on either axis, in pixels, before a hover counts as over.
constexpr int kHoverSlack = 10;
// Stands for no hover: so far from ordinary cursor positions that the distance test in tryShowCard
// fails.
constexpr qreal kNoHover = 10000;
constexpr std::uint32_t kSingerChanKey = 8;
constexpr std::uint32_t kNobleChanKey = 53;

// The mic queue's toolkit signals and the slots they reach, by signature.
constexpr char kMaixuMaiTurnSignal[] = "2maixuMaiTurn(UID_T,quint32)";
// The leading 2 and 1 are the codes Qt's SIGNAL and SLOT macros put before a signature. The
// compiler does not check these strings, so a changed slot has to be changed here too.
constexpr char kMaixuAddSignal[] = "2maixuAdd(QList<UID_T>)";
constexpr char kMaixuRemoveAllSignal[] = "2maixuRemoveAll()";
constexpr char kMaixuMaiTurnSlot[] = "1onMaixuMaiTurn(UID_T,quint32)";
constexpr char kMaixuAddSlot[] = "1onMaixuAdd(QList<UID_T>)";
constexpr char kMaixuRemoveAllSlot[] = "1onMaixuRemoveAll()";

// Only a medal with a slot on the card can take a picture there: a noble may hold
// thousands, and each of their pictures arrives on its own.
bool isShownMedal(const NobleInfo& card, quint32 medalId)
{
    // The end is capped at the list's own size, since a noble may have fewer medals than the card
    // has slots.
    const auto shownEnd = card.medals.cbegin() + qMin(card.medals.size(), qsizetype(kCardMedalSlots));
    return std::find(card.medals.cbegin(), shownEnd, medalId) != shownEnd;
}

} // namespace

OnAirCardMgr::OnAirCardMgr(EntryApi* entry, QObject* parent)
    : QObject(parent)
    , m_pEntryApi(entry)
    , m_lastPos(kNoHover, kNoHover)
{
}

OnAirCardMgr::~OnAirCardMgr()
{
    // Normally the channel was left at shut-down; if not, the host must not keep
    // handlers that die with this manager.
    if (m_bEnterChannel)
        onLeaveChannelSig();
}

CGlimmerixProtocol* OnAirCardMgr::protocol() const
{
    return m_pGXProtocol.data();
}

GlimmerixOnMaixu* OnAirCardMgr::onMaixu() const
{
    return m_pOnMaixu.data();
}

void OnAirCardMgr::onEnterChannelSig()
{
    if (m_bEnterChannel) {
        GLOG(kLogInfo, "OnAirCardMgr::onEnterChannelSig") << "already enter channel ...";
        return;
    }
    // Stays set even if registerbiz fails half-way, so that the later leave still removes and
    // deletes whatever was set up.
    m_bEnterChannel = true;
    GLOG(kLogInfo, "OnAirCardMgr::onEnterChannelSig") << "enter channel ...";
    registerbiz();
}

void OnAirCardMgr::onLeaveChannelSig()
{
    if (!m_bEnterChannel) {
        GLOG(kLogInfo, "OnAirCardMgr::onLeaveChannelSig") << "already leave channel...";
        return;
    }
    m_bEnterChannel = false;
    GLOG(kLogInfo, "OnAirCardMgr::onLeaveChannelSig") << "leave channel ...";
    unregisterbiz();
}

// Sets up everything that lives for one visit. A false answer can leave part of it in place;
// unregisterbiz checks each part on its own and copes with that.
bool OnAirCardMgr::registerbiz()
{
    if (!m_pEntryApi)
        return false;
    m_pOnAir = new GlimmerixOnAir(this);
    m_pOnNoble = new GlimmerixOnNoble(this);
    m_pOnSingerChan = new GlimmerixOnSingerChan(this);
    m_pOnNobleChan = new GlimmerixOnNobleChan(this);
    m_pOnMaixu = new GlimmerixOnMaixu(this);

    // The protocol object is shared through its static instance, so an existing one is reused
    // instead of replaced.
    if (!CGlimmerixProtocol::instance())
        CGlimmerixProtocol::createInstance(EntryApi::comRoot(), this);
    m_pGXProtocol = CGlimmerixProtocol::instance();

    m_pWndManager = new GlimmerixWndManager(this, this);
    m_pTipsMgr = new GlimmerixTipsMgr(this, this);

    const auto onAirCard = EntryApi::getOnAirCardPtr();
    const auto indicator = EntryApi::getChannelIndicatorPtr();
    if (!m_pOnAir || !onAirCard || !m_pOnNoble) {
        GLOG(kLogWarn, "OnAirCardMgr::registerbiz") << "register OnAirCardIndicator failed";
        return false;
    }
    // From here the on-air card works even if the user list registration below fails.
    onAirCard->addHandler(m_pOnAir.data());
    onAirCard->addHandler(m_pOnNoble.data());

    if (!indicator || !m_pOnSingerChan || !m_pOnNobleChan || !m_pOnMaixu) {
        GLOG(kLogWarn, "OnAirCardMgr::registerbiz") << "register ChannelUList failed";
        return false;
    }
    indicator->addUserListHandler(kSingerChanKey, m_pOnSingerChan.data());
    indicator->addUserListHandler(kNobleChanKey, m_pOnNobleChan.data());
    indicator->addMaixuHandler(m_pOnMaixu.data());

    if (const auto maixuList = EntryApi::getChannelMaiXuListPtr()) {
        maixuList->connectSignal(kMaixuMaiTurnSignal, this, kMaixuMaiTurnSlot, Qt::UniqueConnection);
        maixuList->connectSignal(kMaixuAddSignal, this, kMaixuAddSlot, Qt::UniqueConnection);
        maixuList->connectSignal(kMaixuRemoveAllSignal, this, kMaixuRemoveAllSlot, Qt::UniqueConnection);
    }
    // The downloader outlives the visit, so unregisterbiz must undo this connection; one left over
    // would handle each picture twice after the next entry.
    connect(CommonDownload::instance(), &CommonDownload::downloadDoneSig, this, &OnAirCardMgr::onDownloadDoneSig);
    if (m_pGXProtocol)
        m_pGXProtocol->start();
    // The first question waits 200 ms, and onDelayReqSingerActInfo waits longer while the mic
    // queue is still empty.
    connect(&m_delayReqTimer, SIGNAL(timeout()), this, SLOT(onDelayReqSingerActInfo()), Qt::UniqueConnection);
    m_delayReqTimer.start(kFirstActivityInterval);
    return true;
}

// Takes things down in a fixed order: first the timer and the host's signals and handlers, then
// the protocol, and last the objects themselves in resetChannelState. Deleting a handler while it
// is still registered would leave the host with a dangling pointer.
void OnAirCardMgr::unregisterbiz()
{
    m_delayReqTimer.stop();
    disconnect(&m_delayReqTimer, SIGNAL(timeout()), this, SLOT(onDelayReqSingerActInfo()));
    // Without the entry registerbiz made nothing, so there is nothing to remove or reset.
    if (!m_pEntryApi)
        return;

    if (const auto onAirCard = EntryApi::getOnAirCardPtr()) {
        if (m_pOnAir)
            onAirCard->removeHandler(m_pOnAir.data());
        if (m_pOnNoble)
            onAirCard->removeHandler(m_pOnNoble.data());
    }
    if (const auto indicator = EntryApi::getChannelIndicatorPtr()) {
        indicator->removeUserListHandler(kSingerChanKey);
        indicator->removeUserListHandler(kNobleChanKey);
        if (m_pOnMaixu)
            indicator->removeMaixuHandler(m_pOnMaixu.data());
    }
    if (const auto maixuList = EntryApi::getChannelMaiXuListPtr()) {
        maixuList->disconnectSignal(kMaixuMaiTurnSignal, this, kMaixuMaiTurnSlot);
        maixuList->disconnectSignal(kMaixuAddSignal, this, kMaixuAddSlot);
        maixuList->disconnectSignal(kMaixuRemoveAllSignal, this, kMaixuRemoveAllSlot);
    }
    disconnect(CommonDownload::instance(), &CommonDownload::downloadDoneSig, this, &OnAirCardMgr::onDownloadDoneSig);
    // Stopped while the handlers and windows still exist; resetChannelState destroys it
    // afterwards.
    if (m_pGXProtocol)
        m_pGXProtocol->stop();
    resetChannelState();
}

// Returns the manager to its state before the visit, so that entering again starts with empty
// caches. It expects the host's handlers to have been removed already.
void OnAirCardMgr::resetChannelState()
{
    m_singerInfoMap.clear();
    m_singerPhotoPaths.clear();
    m_nobleInfoMap.clear();
    m_userLevels.clear();
    m_medalInfoMap.clear();
    m_carInfoMap.clear();
    m_joinActUids.clear();
    // With these at 0, a user requested in this visit can be requested again in the next.
    m_lastReqSingerUid = 0;
    m_lastReqNobleUid = 0;
    m_lastPos = QPointF(kNoHover, kNoHover);
    delete m_pOnAir.data();
    delete m_pOnNoble.data();
    delete m_pOnSingerChan.data();
    delete m_pOnNobleChan.data();
    delete m_pOnMaixu.data();
    // Ends the shared instance, so the next registerbiz creates a new one.
    CGlimmerixProtocol::destroyInstance();
    delete m_pWndManager;
    m_pWndManager = nullptr;
    delete m_pTipsMgr;
    m_pTipsMgr = nullptr;
    m_badgePixmaps.clear();
    m_bEnterChannel = false;
    // Pictures still on their way would land in the folder after its cleaning.
    CommonDownload::instance()->abandonAll();
    _cleanImageCache();
}

// Reached through kMaixuMaiTurnSlot, so its name and parameter types must match that string even
// though it does nothing.
void OnAirCardMgr::onMaixuMaiTurn(UID_T, quint32)
{
}

void OnAirCardMgr::onMaixuAdd(QList<UID_T>)
{
}

void OnAirCardMgr::onMaixuRemoveAll()
{
}

// Asks once which users in the mic queue joined the activity. While the queue is empty the wait
// doubles: the tries come after 200, 400, 800 and 1600 ms, about 3 seconds in total, and then it
// gives up until a sub-channel change restarts the timer.
void OnAirCardMgr::onDelayReqSingerActInfo()
{
    const auto maixuList = m_pEntryApi ? EntryApi::getChannelMaiXuListPtr() : comptr<IZQChannelMaiXuList>();
    if (!m_pEntryApi || !maixuList || !m_pGXProtocol) {
        m_delayReqTimer.stop();
        return;
    }
    QList<UID_T> users;
    maixuList->getMaixuList(users);
    GLOG(kLogInfo, "OnAirCardMgr::onDelayReqSingerActInfo")
        << "OnAirCardMgr::onDelayReqSingerActInfo maixulist size=" << static_cast<int>(users.size());
    const int interval = m_delayReqTimer.interval();
    // At 800 the next wait becomes 1600; at 1600 the test fails and the timer is stopped below.
    if (users.isEmpty() && interval < kLastActivityInterval) {
        m_delayReqTimer.start(interval * 2);
        return;
    }
    if (!users.isEmpty())
        m_pGXProtocol->ReqSingerActivityInfo(users);
    // A QTimer repeats by default, so it is stopped once the question is sent or the last try
    // found nobody.
    m_delayReqTimer.stop();
}

// Closes the card, which belongs to the sub-channel just left, and asks about the activity again
// from the shortest wait. Cached singer and noble records are kept, as the visit goes on.
void OnAirCardMgr::onSubChannelChanged(quint32 sid)
{
    if (m_pWndManager)
        m_pWndManager->onWindowClose();
    m_delayReqTimer.start(kFirstActivityInterval);
    if (ModuleMgr* moduleMgr = ModuleMgr::instance()) {
        if (GlimmerixHandle* handle = moduleMgr->getGlimmerixHandle())
            handle->clearVideoTogetherUids(sid);
    }
}

// Answers whether the record is known, not whether its photos have arrived. A card can therefore
// open with photos missing, and onSingerImageDownloaded adds them as they come.
bool OnAirCardMgr::querySingerInfo(UID_T uid)
{
    // Records are kept under their 32-bit ids; the request goes with the whole one.
    const auto it = m_singerInfoMap.constFind(UID_T(static_cast<std::uint32_t>(uid)));
    if (it != m_singerInfoMap.constEnd()) {
        const SingerInfo& record = it.value();
        const qsizetype count = photosToFetch(record);
        // With 5 photos, a limit of 3 and 2 already here, the first 3 are queued again; the one or
        // two that repeat are dropped when they arrive.
        if (count == 0 || record.imagePaths.size() >= count)
            return true;
        if (m_pGXProtocol) {
            // A copy: queueing may reach back into this map.
            const QList<PhotoItem> photos = record.photos.first(count);
            const UID_T owner = UID_T(record.uid);
            for (const PhotoItem& photo : photos)
                m_pGXProtocol->insertDownloadQueue(QString::fromStdString(photo.photoLink), owner);
        }
        return true;
    }
    // Repeated hovers over the same user send one request. Only the latest user is remembered, so
    // hovering A, then B, then A asks for A again if no answer came.
    if (uid == m_lastReqSingerUid)
        return false;
    m_lastReqSingerUid = uid;
    GLOG(kLogInfo, "OnAirCardMgr::querySingerInfo") << "singerinfo of uid:" << uid << "not exist. request the info";
    if (m_pGXProtocol)
        m_pGXProtocol->ReqSingerInfo(uid);
    return false;
}

// Keeps the count within the list, because first(count) must not reach past its end: a limit of 5
// with 2 photos gives 2.
qsizetype OnAirCardMgr::photosToFetch(const SingerInfo& record)
{
    return qBound(qsizetype(0), qsizetype(record.maxPicCount), record.photos.size());
}

// Lets the next query for the same user go out again; otherwise a request that was never answered
// would block that user until another one is hovered.
void OnAirCardMgr::forgetUnansweredRequests()
{
    m_lastReqSingerUid = 0;
    m_lastReqNobleUid = 0;
}

// Follows the same pattern as querySingerInfo with a memory of its own, so one hover can have a
// singer and a noble request under way together.
bool OnAirCardMgr::queryNobleInfo(UID_T uid)
{
    if (m_nobleInfoMap.contains(UID_T(static_cast<std::uint32_t>(uid))))
        return true;
    if (uid == m_lastReqNobleUid)
        return false;
    m_lastReqNobleUid = uid;
    GLOG(kLogInfo, "OnAirCardMgr::queryNobleInfo") << "nobleinfo of uid:" << uid << "not exist. request the info";
    if (m_pGXProtocol)
        m_pGXProtocol->ReqNobleInfo(uid);
    return false;
}

// False means either not followed or not yet known. In the second case the record is requested,
// and OnResNobleInfo repaints the mic queue when it comes. The hover's memory in m_lastReqNobleUid
// is left alone, so painting does not suppress a card's request.
bool OnAirCardMgr::isSubscribed(UID_T uid)
{
    // Kept under the record's 32-bit id: a peer of a wider id is found too, and not asked
    // for again on every paint.
    const auto it = m_nobleInfoMap.constFind(UID_T(static_cast<std::uint32_t>(uid)));
    if (it == m_nobleInfoMap.constEnd()) {
        if (m_pGXProtocol)
            m_pGXProtocol->ReqNobleInfo(uid);
        return false;
    }
    return it.value().subscribed;
}

bool OnAirCardMgr::isJoinAct(UID_T uid) const
{
    // Cut to 32 bits in the same way as OnResSingerActivityInfo stores the ids.
    return m_joinActUids.contains(static_cast<quint32>(uid));
}

// Completes the answer with what the host knows, the nick name and whether it is the logged-in
// user, replaces the cached record and repaints the singer's badges.
void OnAirCardMgr::OnResSingerInfo(const SingerInfo& info)
{
    SingerInfo record = info;
    const UID_T uid = UID_T(info.uid);
    record.nickName = glimmerix::cardText(getNickName(uid));
    if (getCurrentUid() == uid) {
        record.isCurUser = true;
        GLOG(kLogInfo, "OnAirCardMgr::OnResSingerInfo") << "isCurUser = "
                                                        << "true";
    }
    GLOG(kLogInfo, "OnAirCardMgr::OnResSingerInfo") << "oldlv is " << record.minlevel;
    GLOG(kLogInfo, "OnAirCardMgr::OnResSingerInfo") << "newlv is " << m_userLevels.singerLevel(uid);
    // Stored before the repaints, so a handler that looks the singer up finds the new record.
    m_singerInfoMap.insert(uid, record);
    m_singerPhotoPaths.remove(uid); // the newer record comes without the old photos
    if (m_pOnAir && m_pOnMaixu) {
        m_pOnAir->repaintSinger(record);
        m_pOnMaixu->repaintSinger(record);
        if (m_pOnSingerChan)
            m_pOnSingerChan->repaintSinger(record);
        GLOG(kLogInfo, "OnAirCardMgr::OnResSingerInfo") << "recieve info.uid:" << record.uid;
    }
}

// Changes the caller's record in place: texts go through cardText, and the level is taken from
// m_userLevels, replacing the one in the answer.
void OnAirCardMgr::OnResNobleInfo(NobleInfo& info)
{
    const UID_T uid = UID_T(info.uid);
    info.nickName = glimmerix::cardText(getNickName(uid));
    info.nobleName = glimmerix::cardText(info.nobleName);
    info.plateNumber = glimmerix::cardText(info.plateNumber);
    info.nobleLevel = static_cast<std::uint32_t>(m_userLevels.nobleLevel(uid));
    info.isCurUser = static_cast<std::uint32_t>(getCurrentUid()) == info.uid;
    // Has to precede the repaint and the card attempt below, since both look the record up in this
    // map.
    m_nobleInfoMap.insert(uid, info);
    // The record says whether the user is followed: the mic queue's live notice button
    // asked for it while painting and shows it only once it is painted again.
    if (m_pOnMaixu)
        m_pOnMaixu->repaintUsers(QSet<UID_T>{uid});
    infoComeShowWindow(uid);
}

// The first record for a medal id wins. If no picture path is available yet, imagePath is set
// later by onDownloadDoneSig, which finds the medal through the key built here.
void OnAirCardMgr::addMedalInfo(const MedalInfo& medal)
{
    if (m_medalInfoMap.contains(medal.medalId))
        return;
    m_medalInfoMap.insert(medal.medalId, medal);
    // Medal 12 gets the key medalImageSmall_12. The prefix must contain no underscore, because
    // onDownloadDoneSig splits there and expects exactly two parts.
    const QString key = QStringLiteral("%1_%2").arg(QStringLiteral("medalImageSmall")).arg(medal.medalId);
    const QString path = CommonDownload::instance()->getImgPath(0, key, medal.smallImageUrl);
    if (!path.isEmpty())
        m_medalInfoMap[medal.medalId].imagePath = path;
}

// Works like addMedalInfo, with keys such as carImage_12.
void OnAirCardMgr::addCarInfo(const CarInfo& car)
{
    if (m_carInfoMap.contains(car.carId))
        return;
    m_carInfoMap.insert(car.carId, car);
    const QString key = QStringLiteral("%1_%2").arg(QStringLiteral("carImage")).arg(car.carId);
    const QString path = CommonDownload::instance()->getImgPath(0, key, car.imageUrl);
    if (!path.isEmpty())
        m_carInfoMap[car.carId].imagePath = path;
}

// An unknown id leaves out untouched, so the caller decides what it then holds.
void OnAirCardMgr::getMedalInfo(quint32 medalId, MedalInfo& out) const
{
    const auto it = m_medalInfoMap.constFind(medalId);
    if (it != m_medalInfoMap.constEnd())
        out = it.value();
}

void OnAirCardMgr::getCarInfo(quint32 carId, CarInfo& out) const
{
    const auto it = m_carInfoMap.constFind(carId);
    if (it != m_carInfoMap.constEnd())
        out = it.value();
}

// Routes a finished picture by its key: carImage_17 splits into the kind carImage and the id 17.
// The path is stored for later cards, and the window is told only if the requested card shows that
// medal or car. Keys of another form are ignored.
void OnAirCardMgr::onDownloadDoneSig(UID_T, QString imgKey, QString, QString imgPath)
{
    const QStringList parts = imgKey.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return;
    const quint32 id = glimmerix::decimalOrZero<quint32>(parts.at(1));
    if (parts.at(0) == QLatin1String("medalImageSmall")) {
        m_medalInfoMap[id].imagePath = imgPath;
        const NobleInfo* card = requestedCardNobleInfo();
        // A non-null card also means that m_pWndManager is set, as requestedCardNobleInfo checks
        // it.
        if (card && isShownMedal(*card, id))
            m_pWndManager->updateMedalImage(id, imgPath);
    } else if (parts.at(0) == QLatin1String("carImage")) {
        m_carInfoMap[id].imagePath = imgPath;
        const NobleInfo* card = requestedCardNobleInfo();
        if (card && card->carId == id)
            m_pWndManager->updateCarImage(id, imgPath);
    }
}

// Handles the answer to a follow or unfollow request. Answers for an account other than the
// logged-in one are dropped.
void OnAirCardMgr::OnResSubInfo(const SubInfo& info)
{
    if (UID_T(info.curid) != getCurrentUid())
        return;
    const UID_T user = UID_T(info.id);
    if (info.result == 0) {
        const auto it = m_nobleInfoMap.find(user);
        if (it != m_nobleInfoMap.end()) {
            // isCancel tells which request succeeded: 0 was a follow, so the user is now
            // subscribed; any other value was an unfollow.
            it.value().subscribed = info.isCancel == 0;
            if (m_pWndManager)
                m_pWndManager->setSubscribeState(user, it.value().subscribed);
        }
    } else if (EntryApi::getChannelWindowPtr()) {
        GLOG(kLogInfo, "OnAirCardMgr::OnResSubInfo")
            << (info.isCancel == 0 ? QStringLiteral(u"直播订阅失败") : QStringLiteral(u"取消订阅失败"));
    }
    // Also done after a failure, so the queue is painted from the stored state, which has not
    // changed.
    if (m_pOnMaixu)
        m_pOnMaixu->repaintUsers(QSet<UID_T>{user});
}

// Adds the users with a non-zero state to those already known. A zero state removes nobody; the
// set is emptied when the channel is left.
void OnAirCardMgr::OnResSingerActivityInfo(const QMap<UID_T, quint32>& states)
{
    QSet<UID_T> joined;
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        GLOG(kLogInfo, "OnAirCardMgr::OnResSingerActivityInfo")
            << "act uid is " << it.key() << " actstatus is " << it.value();
        if (it.value() != 0) {
            // Stored as a 32-bit id for isJoinAct, while the repaint below gets the whole id.
            m_joinActUids.insert(static_cast<quint32>(it.key()));
            joined.insert(it.key());
            GLOG(kLogInfo, "OnAirCardMgr::OnResSingerActivityInfo") << "join act uid is " << it.key();
        }
    }
    if (m_pOnMaixu && !joined.isEmpty()) {
        GLOG(kLogInfo, "OnAirCardMgr::OnResSingerActivityInfo") << "maixu update join act userlist";
        m_pOnMaixu->repaintUsers(joined);
    }
}

// Expects the record's 32-bit id, which querySingerInfo passes as owner when it queues the photos.
// A photo whose singer has no record, for example after a reset, is dropped.
void OnAirCardMgr::onSingerImageDownloaded(const QString& path, UID_T uid)
{
    const auto it = m_singerInfoMap.find(uid);
    if (it == m_singerInfoMap.end())
        return;
    // A photo fetched again (a later hover re-queues a record that is still missing
    // some) is listed once.
    QSet<QString>& listed = m_singerPhotoPaths[uid];
    if (listed.contains(path))
        return;
    listed.insert(path);
    it.value().imagePaths.append(path);
    // Photos of an earlier hovered singer may still be on their way: only the card's own
    // go to the card (an open card is always the last requested one).
    if (m_pWndManager && uid == UID_T(m_lastWindowRule.uid))
        m_pWndManager->addUserImage(path);
}

void OnAirCardMgr::onUpdateUsersMaixuLight(const QSet<UID_T>& uids)
{
    if (m_pOnMaixu)
        m_pOnMaixu->repaintUsers(uids);
}

// Answers an empty string when the user list, the user or the property is missing.
QString OnAirCardMgr::getNickName(UID_T uid) const
{
    const auto userList = EntryApi::getChannelUserListPtr();
    if (!userList)
        return QString();
    IZQChannelUser* raw = nullptr;
    userList->getUser(&raw, uid);
    comptr<IZQChannelUser> row;
    // The comptr takes over the raw pointer, so the row is released on each return path below.
    row.adopt(raw);
    if (!row)
        return QString();
    // Static, so the name is looked up once and not for each user.
    static const std::uint16_t nickId = insert_name_id(L"strNickname");
    if (!row->hasProperty(nickId))
        return QString();
    return QString::fromStdWString(row->getStringProperty(nickId));
}

bool OnAirCardMgr::isCardWindowOpen() const
{
    return m_pWndManager && m_pWndManager->IsGlimmerixWndOpen();
}

// The noble record of the last requested card, whether or not its window is open. The pointer
// leads into m_nobleInfoMap, so use it before the map changes.
const NobleInfo* OnAirCardMgr::requestedCardNobleInfo() const
{
    if (m_lastWindowRule.uid == 0 || !m_pWndManager)
        return nullptr;
    const auto it = m_nobleInfoMap.constFind(UID_T(m_lastWindowRule.uid));
    return it != m_nobleInfoMap.constEnd() ? &it.value() : nullptr;
}

// Remembers the hover and tries to show its card. While a card is open new hovers are ignored, so
// the remembered rule keeps describing the open card.
void OnAirCardMgr::requestShowCard(UID_T uid, const QPointF& pos, int kind, QWidget*)
{
    if (isCardWindowOpen())
        return;
    // Position, rule and whole id are set before the attempt because tryShowCard reads them, now
    // and again when a late answer comes.
    m_lastPos = pos;
    m_lastWindowRule = CardRule{static_cast<std::uint32_t>(uid), kind, true};
    m_lastHoverUid = uid;
    tryShowCard(uid, kind);
}

// Gives back the whole id that the 32-bit rule lost. After a hover over 4294967301 the rule holds
// 5, and asking for 5 returns 4294967301; asking for 6 returns 6.
UID_T OnAirCardMgr::cardUser(std::uint32_t uid) const
{
    return static_cast<std::uint32_t>(m_lastHoverUid) == uid ? m_lastHoverUid : UID_T(uid);
}

// Runs at the hover and again from infoComeShowWindow when a noble record arrives, so each
// condition is tested afresh. It shows nothing until the noble record and, for a singer card, the
// singer record are cached.
void OnAirCardMgr::tryShowCard(UID_T uid, int kind)
{
    const QPointF cursor = QCursor::pos();
    // An answer may come long after the hover. A cursor 10 pixels away on an axis still counts as
    // hovering, 11 does not.
    if (qAbs(cursor.x() - m_lastPos.x()) > kHoverSlack || qAbs(cursor.y() - m_lastPos.y()) > kHoverSlack)
        return;
    if (isCardWindowOpen())
        return;
    // The records are kept under their 32-bit ids; a user of a wider id gets the nick
    // name and levels the host has under the whole id.
    const UID_T recordUid = UID_T(static_cast<std::uint32_t>(uid));
    const UID_T user = cardUser(static_cast<std::uint32_t>(uid));
    bool singerReady = false;
    if (kind == SingerCard)
        singerReady = querySingerInfo(uid);
    else if (kind == NobleCard)
        singerReady = true;
    else
        return;
    // Asked even when the singer record is missing, so both requests leave in the same attempt.
    const bool nobleReady = queryNobleInfo(uid);
    if (!singerReady || !nobleReady)
        return;
    if (!m_pWndManager)
        return;
    if (m_pEntryApi) {
        if (const auto channelWindow = EntryApi::getChannelWindowPtr())
            m_pWndManager->createWindow(m_lastWindowRule, channelWindow->getWidget());
    }
    // Copies, so the nick name and level set below for a wider id change this card and not the
    // cached records.
    NobleInfo noble = m_nobleInfoMap.value(recordUid);
    SingerInfo singer = kind == SingerCard ? m_singerInfoMap.value(recordUid) : SingerInfo();
    if (user != recordUid) {
        noble.nickName = singer.nickName = glimmerix::cardText(getNickName(user));
        noble.nobleLevel = static_cast<std::uint32_t>(m_userLevels.nobleLevel(user));
    }
    // Depends on the medals, so it is worked out from the record and not from the window.
    const int height = cardHeight(kind, !noble.medals.isEmpty());
    m_pWndManager->fillNobleInfo(noble);
    if (kind == SingerCard)
        m_pWndManager->fillSingerInfo(singer);
    // The window is filled completely before showWindow, so it does not appear with the previous
    // user's content.
    m_pWndManager->setActivityVisible(isJoinAct(uid));
    m_pWndManager->showWindow(m_lastPos.toPoint(), QSize(kCardWidth, height));
}

// Starts from the full height and subtracts: a noble card without medals loses both
// kNobleCardHeightCut and kNoMedalsHeightCut.
int OnAirCardMgr::cardHeight(int kind, bool hasMedals)
{
    int height = kCardFullHeight;
    height -= kind == NobleCard ? kNobleCardHeightCut : kSingerCardHeightCut;
    if (!hasMedals)
        height -= kNoMedalsHeightCut;
    return height;
}

// Gives a waiting hover another chance once a noble record is stored. Records for anyone but the
// last hovered user open nothing; they stay cached for a later hover.
void OnAirCardMgr::infoComeShowWindow(UID_T uid)
{
    if (!m_lastWindowRule.initialised) {
        GLOG(kLogInfo, "OnAirCardMgr::infoComeShowWindow") << "lastwindowRule is not init";
        return;
    }
    if (uid == UID_T(m_lastWindowRule.uid)) {
        // The uid is the record's 32-bit id here; tryShowCard recovers the whole one through
        // cardUser.
        tryShowCard(uid, m_lastWindowRule.kind);
        return;
    }
    GLOG(kLogInfo, "OnAirCardMgr::infoComeShowWindow")
        << "info come but info.uid=" << uid << " not equal lastShowuid=" << m_lastWindowRule.uid;
}

// Works only while the protocol object exists, that is during a channel visit; outside one the
// request is logged and dropped. The flag chooses the jump with the login ticket.
void OnAirCardMgr::OpenUrl(const QString& url, bool flag)
{
    if (!m_pGXProtocol) {
        GLOG(kLogWarn, "OnAirCardMgr::OpenUrl") << "m_pGXProtocol is null";
        return;
    }
    if (ModuleMgr* moduleMgr = ModuleMgr::instance())
        moduleMgr->openUrl(url, flag);
}

UID_T OnAirCardMgr::getCurrentUid()
{
    const auto authentication = EntryApi::getAuthenticationPtr();
    if (!authentication) {
        GLOG(kLogInfo, "OnAirCardMgr::getCurrentUid") << "IZQAuthenticationPtr is null, return 0";
        return 0;
    }
    return authentication->getUid();
}

void OnAirCardMgr::insertSingerUidLvMap(UID_T uid, int level)
{
    GLOG(kLogWarn, "OnAirCardMgr::insertSingerUidLvMap") << "uid = " << uid << ";  newlv=" << level;
    m_userLevels.setSingerLevel(uid, level);
}

void OnAirCardMgr::insertNobleUidLvMap(UID_T uid, int level)
{
    m_userLevels.setNobleLevel(uid, level);
}

// Empties the picture folder and then removes the picture files in the cache root. Downloads must
// have been abandoned first, as resetChannelState does.
void OnAirCardMgr::_cleanImageCache()
{
    const QString cacheRoot = KtUtility::AppDataPath::GetCachePath();
    const QString folder = cacheRoot + glimmerix::pictureFolderName();
    const QDir dir(folder);
    // Never through a symbolic link: a planted one would lead the removal outside the
    // cache path (the downloads refuse such a folder too).
    const QString link = KtUtility::AppDataPath::LinkBelowCachePath(folder);
    if (!link.isEmpty()) {
        GLOG(kLogWarn, "OnAirCardMgr::_cleanImageCache")
            << "picture folder passes through a symbolic link, not cleaned: " << link;
    } else if (dir.exists()) {
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            if (entry.isSymLink())
                GLOG(kLogWarn, "OnAirCardMgr::_cleanImageCache")
                    << "removing a symbolic link, its target is left alone: " << entry.absoluteFilePath();
            QFile::remove(entry.absoluteFilePath()); // a sub-folder stays; a link goes as a link
        }
        GLOG(kLogInfo, "OnAirCardMgr::_cleanImageCache") << "remove cache file all in dir:" << dir.absolutePath();
    } else {
        GLOG(kLogInfo, "OnAirCardMgr::_cleanImageCache")
            << "remove cache file error cause cache dir is not exist. dir:" << dir.absolutePath();
    }
    // Runs whichever branch was taken above, even when the folder was skipped. The pattern needs a
    // digit after the prefix and leaves the rest open: glimmeriximg7.png matches, glimmeriximg.png
    // does not.
    glimmerix::removeFile(cacheRoot, QRegularExpression(QStringLiteral("^glimmeriximg\\d+")));
}
