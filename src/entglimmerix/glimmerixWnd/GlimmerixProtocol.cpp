/*
 * Asks the host's services for singer, noble, activity and subscription data and passes the
 * answers to the card manager. start opens two service connections, whose ready signals supply the
 * connection ids that sending and dispatching rely on. Data from both arrives in one slot, which
 * unpacks it and picks the handler by connection and message type. Singer photos go through a
 * queue that fetches one at a time. The light queries send nothing: they read levels from the
 * host's channel user list. stop undoes start and also runs from the destructor.
 */
#include "GlimmerixProtocol.h"

#include "cardanswers.h"
#include "commondownload.h"
#include "entryapi.h"
#include "logstream.h"
#include "networksettings.h"
#include "onaircardmgr.h"

#include "kivfw/kthttpmanager.h"
#include "ktbase/nameregistry.h"
#include "protocol/catalogue.h"

#include <set>
#include <utility>
#include <vector>

namespace {

CGlimmerixProtocol* s_protocol = nullptr;

constexpr char kUnpackErrorModule[] = "CGlimmerixProtocol_UnpackError";
constexpr std::uint16_t kSingerLevelKey = 20;
constexpr std::uint16_t kNobleLevelKey = 53;

void logUnpackError(std::uint32_t maxType, std::uint32_t minType, const char* what)
{
    GLOG_MODULE(kUnpackErrorModule, kLogInfo, "CGlimmerixProtocol::onConnectionDataArrived")
        << "maxType:" << maxType << " minType:" << minType << " UnpackError:" << what;
}

} // namespace

// A second call keeps the first object and ignores its arguments; new ones take effect only after
// destroyInstance.
void CGlimmerixProtocol::createInstance(IKTComRoot* root, OnAirCardMgr* cardMgr)
{
    if (!s_protocol)
        s_protocol = new CGlimmerixProtocol(root, cardMgr);
}

CGlimmerixProtocol* CGlimmerixProtocol::instance()
{
    return s_protocol;
}

void CGlimmerixProtocol::destroyInstance()
{
    // The destructor runs stop before the pointer is cleared, so instance() still answers the
    // object while it shuts down. With no instance, deleting null does nothing.
    delete s_protocol;
    s_protocol = nullptr;
}

CGlimmerixProtocol::CGlimmerixProtocol(IKTComRoot* root, OnAirCardMgr* cardMgr)
    : QObject(nullptr)
    , m_pComRoot(root)
    , m_pOnAirCardMgr(cardMgr)
    , m_pluginExtentId(insert_name_id(L"strPluginExtent"))
{
}

CGlimmerixProtocol::~CGlimmerixProtocol()
{
    // An earlier stop does no harm: it left the service pointers null and the queues empty, so
    // this run finds no connection to close.
    stop();
}

// The results of the two openings are not looked at. A connection that could not be opened stays
// null, and the request methods that need it return without sending.
void CGlimmerixProtocol::start()
{
    if (!m_pComRoot)
        return;
    _initServiceConnPtr();
    _initServiceConnPtr2();
    m_pChannelInfo = EntryApi::serviceInterface<IZQChannelInfomation>(m_pComRoot, kChannelServiceId);
    if (m_pChannelInfo)
        m_pChannelInfo->subChannelChangedSignal().connect(this, &CGlimmerixProtocol::onChannelSubChanged);
    m_pUserList = EntryApi::serviceInterface<IZQChannelUserList>(m_pComRoot, kChannelServiceId);
}

bool CGlimmerixProtocol::_initServiceConnPtr()
{
    return openServiceConnection(m_pServiceConn,
                                 {appid, &CGlimmerixProtocol::onServiceReady, "CGlimmerixProtocol::_initServiceConnPtr",
                                  "CGlimmerixProtocol::_initServiceConnPtr is failure!",
                                  "serviceConnection init success  appid = "});
}

bool CGlimmerixProtocol::_initServiceConnPtr2()
{
    return openServiceConnection(m_pServiceConn2, {appid_ent, &CGlimmerixProtocol::onServiceReady2,
                                                   "CGlimmerixProtocol::_initServiceConnPtr2",
                                                   "CGlimmerixProtocol::_initServiceConnPtr2 is failure!",
                                                   "serviceConnection init success  appid_ent = "});
}

bool CGlimmerixProtocol::openServiceConnection(comptr<IZQServiceConnectionEx>& connection, const ConnectionSetup& setup)
{
    if (!m_pComRoot)
        return false;
    IUnk* raw = nullptr;
    m_pComRoot->createService(kServiceConnectionServiceId, 0, &raw);
    comptr<IUnk> service;
    service.adopt(raw);
    // Stored in the member before any handler can run: connection refers to m_pServiceConn or
    // m_pServiceConn2, and the ready handlers return at once while their member is null.
    connection = comptr_query<IZQServiceConnectionEx>(service.get());
    if (!connection) {
        GLOG(kLogInfo, setup.tag) << setup.failureText;
        return false;
    }
    connection->setAppId(setup.appId);
    connection->readySignal().connect(this, setup.onReady);
    connection->dataArrivedSignal().connect(this, &CGlimmerixProtocol::onConnectionDataArrived);
    connection->serviceClosedSignal().connect(this, &CGlimmerixProtocol::onServiceClosed);
    connection->connectionClosedSignal().connect(this, &CGlimmerixProtocol::onConnectionClosed);
    // The signals are connected first and readiness is asked afterwards. A connection that was
    // ready before we connected may not signal it again, so its handler is called directly;
    // without this the connection id would never be fetched.
    if (connection->isReady())
        (this->*setup.onReady)();
    GLOG(kLogInfo, setup.tag) << setup.successText << setup.appId;
    return true;
}

void CGlimmerixProtocol::onServiceReady()
{
    if (!m_pServiceConn)
        return;
    // Readiness can come again after a reconnect, and requests sent under the former id would
    // block new ones. They are forgotten before the new id is taken, which also replaces the one
    // dispatch compares with.
    forgetUnansweredRequests();
    m_appIdConnId = m_pServiceConn->getConnection(1);
    if (m_appIdConnId == kNoConnection)
        GLOG(kLogInfo, "CGlimmerixProtocol::onServiceReady") << "getConnection is failure!";
}

void CGlimmerixProtocol::onServiceReady2()
{
    if (!m_pServiceConn2)
        return;
    forgetUnansweredRequests();
    m_appIdEntConnId = m_pServiceConn2->getConnection(1);
    if (m_appIdEntConnId == kNoConnection)
        GLOG(kLogInfo, "CGlimmerixProtocol::onServiceReady2") << "getConnection is failure!";
}

// The host reconnects on its own and reports readiness again. A request sent on the
// lost link, or dropped while it was down, is never answered: forgotten, so that the
// next hover asks again.
void CGlimmerixProtocol::onServiceClosed()
{
    forgetUnansweredRequests();
}

void CGlimmerixProtocol::onConnectionClosed(uint connId)
{
    // The id is only logged. The loss of either connection forgets the unanswered requests of
    // both, at the cost of asking for some data twice.
    GLOG(kLogInfo, "CGlimmerixProtocol::onConnectionClosed")
        << "connection " << connId << " closed; unanswered card requests are asked again on the next hover";
    forgetUnansweredRequests();
}

void CGlimmerixProtocol::forgetUnansweredRequests()
{
    // 0 stands for no request, so ReqSingerInfo accepts any nonzero user again, including the one
    // asked last.
    m_lastReqSingerInfoUid = 0;
    if (m_pOnAirCardMgr)
        m_pOnAirCardMgr->forgetUnansweredRequests();
}

void CGlimmerixProtocol::stop()
{
    // Comes first so that closing the connections below cannot call back into the slots while the
    // members are being cleared.
    disconnect_all();
    // A photo still on its way would land in the folder the leave cleans.
    glimmerix::abandonDownload(m_pDownloadResponse.data(), this);
    m_pDownloadResponse = nullptr;
    // Left true, this flag would make downloadNext return at once after a new start, and no photo
    // would be fetched again. The two lists and the set describe the same queue and must be
    // emptied together.
    m_bDownloading = false;
    m_downloadingUrl.clear();
    m_downloadUrls.clear();
    m_downloadUsers.clear();
    m_queuedPhotos.clear();
    // The connections are closed with their ids while the pointers are still held; only then are
    // the pointers dropped.
    if (m_pServiceConn)
        m_pServiceConn->closeConnection(m_appIdConnId);
    if (m_pServiceConn2)
        m_pServiceConn2->closeConnection(m_appIdEntConnId);
    m_pServiceConn = nullptr;
    m_pServiceConn2 = nullptr;
    m_pUserList = nullptr;
    m_pChannelInfo = nullptr;
}

void CGlimmerixProtocol::ReqSingerInfo(UID_T uid)
{
    // Only a repeat of the latest user is held back: asking for A, A, B, A sends A, B, A. The
    // remembered user is reset when a connection closes or becomes ready.
    if (!m_pServiceConn || uid == m_lastReqSingerInfoUid)
        return;
    m_lastReqSingerInfoUid = uid;
    m_pServiceConn->send(m_appIdConnId, sox::makeSingerInfoRequest(static_cast<std::uint32_t>(uid)));
    GLOG(kLogInfo, "CGlimmerixProtocol::ReqSingerInfo") << "ReqSingerInfo msg send:  request uid = " << uid;
}

void CGlimmerixProtocol::ReqNobleInfo(UID_T uid)
{
    if (!m_pServiceConn)
        return;
    m_pServiceConn->send(m_appIdConnId, sox::makeNobleInfoRequest(static_cast<std::uint32_t>(uid)));
    GLOG(kLogInfo, "CGlimmerixProtocol::ReqNobleInfo") << "request noble info msg send:  request uid = " << uid;
}

void CGlimmerixProtocol::ReqSingerActivityInfo(const QList<UID_T>& uids)
{
    if (!m_pServiceConn)
        return;
    // The request carries 32-bit ids, so users are reduced first and the set then drops
    // duplicates: 7, 7 and 4294967303 (2^32 + 7) become the single id 7. The ids are sent in
    // ascending order.
    std::set<std::uint32_t> lowIds;
    for (const UID_T uid : uids)
        lowIds.insert(static_cast<std::uint32_t>(uid));
    m_pServiceConn->send(m_appIdConnId,
                         sox::makeSingerActivityRequest(std::vector<std::uint32_t>(lowIds.begin(), lowIds.end())));
    GLOG(kLogInfo, "CGlimmerixProtocol::ReqSingerActivityInfo")
        << "CGlimmerixProtocol Req PActivityBatchQuerySingerInfoReq:"
        << "act_id=" << act_id << "; uids_size=" << static_cast<std::uint32_t>(lowIds.size());
}

// Unlike the other requests this one goes out on the second connection. It also needs the
// logged-in user and the current channel; when the authentication or channel service is missing,
// nothing is sent and the caller is not told.
void CGlimmerixProtocol::ReqSubscribeAnchor(bool subscribe, UID_T uid)
{
    if (!m_pComRoot)
        return;
    std::uint32_t curid = 0;
    std::uint32_t channelId = 0;
    {
        const auto authentication = EntryApi::serviceInterface<IZQAuthentication>(m_pComRoot, kCommonServiceId);
        if (!authentication)
            return;
        curid = static_cast<std::uint32_t>(authentication->getUid());
        const auto channelInfo = EntryApi::serviceInterface<IZQChannelInfomation>(m_pComRoot, kChannelServiceId);
        if (!channelInfo)
            return;
        channelId = channelInfo->getChannelId();
    }
    if (!m_pServiceConn2)
        return;
    m_pServiceConn2->send(m_appIdEntConnId,
                          sox::makeSubscribeRequest(subscribe, curid, channelId, static_cast<std::uint32_t>(uid)));
}

void CGlimmerixProtocol::onConnectionDataArrived(uint connId, const std::string& data)
{
    // Two stages, each with its own catch, so that an unreadable packet ends here and does not
    // throw into the host's signal. If the envelope fails, its types are unknown and the
    // connection id is logged instead; if the body fails, the types identify the message.
    sox::PServicePacket packet;
    try {
        packet.unpack(data);
    } catch (const sox::UnpackError& error) {
        GLOG_MODULE(kUnpackErrorModule, kLogInfo, "CGlimmerixProtocol::onConnectionDataArrived")
            << "connId:" << connId << " UnpackError:" << error.what();
        return;
    }
    try {
        dispatch(connId, packet.maxType, packet.minType, packet.body());
    } catch (const sox::UnpackError& error) {
        logUnpackError(packet.maxType, packet.minType, error.what());
    }
}

void CGlimmerixProtocol::dispatch(uint connId, std::uint32_t maxType, std::uint32_t minType, const std::string& body)
{
    // The connection is part of what identifies a message, so it is passed to readIncoming along
    // with the two types. Data from a connection that is neither of ours is dropped without a log
    // line.
    sox::ServiceConnection conn;
    if (connId == m_appIdConnId)
        conn = sox::ServiceConnection::AppId;
    else if (connId == m_appIdEntConnId)
        conn = sox::ServiceConnection::AppIdEnt;
    else
        return;
    // The answer holds one alternative at a time, so at most one handler runs. Anything that
    // matches none of the four is ignored.
    const glimmerix::IncomingAnswer answer = glimmerix::readIncoming(conn, maxType, minType, body);
    if (const auto* singer = std::get_if<glimmerix::SingerAnswer>(&answer)) {
        _OnResSingerInfo(*singer);
        GLOG(kLogWarn, "CGlimmerixProtocol::onConnectionDataArrived") << "resSingerInfo";
    } else if (const auto* noble = std::get_if<glimmerix::NobleAnswer>(&answer)) {
        _OnResNobleInfo(*noble);
        GLOG(kLogWarn, "CGlimmerixProtocol::onConnectionDataArrived") << "resNobleInfo";
    } else if (const auto* activity = std::get_if<glimmerix::ActivityAnswer>(&answer)) {
        _OnResSingerActivityInfo(*activity);
    } else if (const auto* subscription = std::get_if<glimmerix::SubscribeAnswer>(&answer)) {
        _OnResSubscribeInfo(*subscription);
        // An action that did not read stopped the answer where it stood, and is logged as
        // an unreadable answer is.
        if (!subscription->error.empty())
            logUnpackError(maxType, minType, subscription->error.c_str());
    }
}

void CGlimmerixProtocol::_OnResSingerInfo(const glimmerix::SingerAnswer& answer)
{
    const char* const tag = "CGlimmerixProtocol::_OnResSingerInfo";
    if (!answer.success) {
        GLOG(kLogInfo, tag) << "receive SingerInfo error";
        return;
    }
    // Missing parts do not reject the answer: each is logged at the level its note carries, and
    // the record is still used.
    for (const glimmerix::ReadNote& note : answer.missing)
        GLOG(note.level, tag) << note.text;
    const SingerInfo& record = answer.record;
    GLOG(kLogInfo, tag) << "singinfo uid = " << record.uid << "; minlevel = " << record.minlevel
                        << "; songLink = " << record.songLink << "; levelName = " << record.levelName
                        << "; settingLink = " << record.settingLink << "; nickName = " << record.nickName
                        << "; zoneLink = " << record.zoneLink << "; photoZoneLink = " << record.photoZoneLink
                        << "; channelNum = " << record.channelNum << "; maxPicCount = " << record.maxPicCount
                        << "; songname = " << record.songname;
    for (const PhotoItem& photo : record.photos)
        GLOG(kLogInfo, tag) << "photoLink = " << photo.photoLink << "; photoPageLink = " << photo.photoPageLink;
    // Counted here only for the warning; the record is passed on with its whole photo list.
    const auto shown = OnAirCardMgr::photosToFetch(record);
    if (shown < record.photos.size())
        GLOG(kLogWarn, tag) << "singer answer for uid " << record.uid << ": " << static_cast<int>(record.photos.size())
                            << " photos; only the first " << static_cast<int>(shown)
                            << " (the card's photo limit) are fetched";

    if (!m_pOnAirCardMgr) {
        GLOG(kLogWarn, tag) << "onaircardmgr is null";
        return;
    }
    // The manager gets the record before it is told to show the window, so the data is there when
    // the window call comes.
    m_pOnAirCardMgr->OnResSingerInfo(record);
    m_pOnAirCardMgr->infoComeShowWindow(UID_T(record.uid));
}

void CGlimmerixProtocol::_OnResNobleInfo(const glimmerix::NobleAnswer& answer)
{
    const char* const tag = "CGlimmerixProtocol::_OnResNobleInfo";
    if (answer.result != 0) {
        GLOG(kLogInfo, tag) << "receive NobleInfo error result=" << answer.result;
        return;
    }
    GLOG(kLogInfo, tag) << "recevie nobleinfo id = " << answer.record.uid;
    // An answer may list any number of medals; a card shows a few, so a bound far
    // above anything real keeps a flood from fetching thousands of pictures.
    const qsizetype bound = NetworkSettings::current().medalsPerAnswer;
    const qsizetype listed = answer.medals.size();
    if (listed > bound)
        GLOG(kLogWarn, tag) << "noble answer for uid " << answer.record.uid << ": " << static_cast<int>(listed)
                            << " medals; the first " << static_cast<int>(bound) << " are kept, "
                            << static_cast<int>(listed - bound) << " dropped (GLIMMERIX_MEDALS_PER_ANSWER)";
    if (!m_pOnAirCardMgr)
        return;
    for (qsizetype i = 0; i < qMin(listed, bound); ++i)
        m_pOnAirCardMgr->addMedalInfo(answer.medals.at(i));
    m_pOnAirCardMgr->addCarInfo(answer.car);
    // The answer is const, so the record is copied before its medal list is cut. The medals and
    // the car are handed over first, then the record.
    NobleInfo record = answer.record;
    if (record.medals.size() > bound)
        record.medals.resize(bound);
    m_pOnAirCardMgr->OnResNobleInfo(record);
}

void CGlimmerixProtocol::_OnResSingerActivityInfo(const glimmerix::ActivityAnswer& answer)
{
    if (!answer.isActivityResponse)
        return;
    // An answer for another activity is logged below but does not reach the card manager.
    if (answer.actId == act_id && m_pOnAirCardMgr)
        m_pOnAirCardMgr->OnResSingerActivityInfo(answer.states);
    GLOG(kLogInfo, "CGlimmerixProtocol::_OnResSingerActivityInfo")
        << "CGlimmerixProtocol Rec PActivityBatchQuerySingerInfoResp:"
        << "act_id=" << answer.actId << "; uid_status_size=" << static_cast<std::uint32_t>(answer.states.size());
}

void CGlimmerixProtocol::_OnResSubscribeInfo(const glimmerix::SubscribeAnswer& answer)
{
    // One answer can carry several results. Those read before an error are applied here as usual;
    // dispatch logs the error afterwards.
    for (const SubInfo& result : answer.results) {
        GLOG(kLogInfo, "CGlimmerixProtocol::_OnResSubscribeInfo")
            << (result.isCancel ? "CancelSubscribeAnchorRes id =" : "SubscribeAnchorRes id =") << result.id
            << "; curid = " << result.curid;
        if (m_pOnAirCardMgr)
            m_pOnAirCardMgr->OnResSubInfo(result);
    }
}

void CGlimmerixProtocol::insertDownloadQueue(const QString& url, UID_T uid)
{
    // Every hover and answer asks for a record's photos again while they are still on
    // their way; a photo is fetched once at a time (a failed one may be asked again).
    if (m_queuedPhotos.contains({url, uid}))
        return;
    // The key is address and user together, so one picture wanted for two users is queued twice
    // and each user gets a completion. The pair stays in the set until its download ends or is
    // refused.
    m_queuedPhotos.insert({url, uid});
    // The two lists run in parallel, with one shift: an address leaves its list when its download
    // starts, the user only when it ends. While a is being fetched for user 1 and b waits for user
    // 2, the addresses are [b] and the users [1, 2].
    m_downloadUrls.append(url);
    m_downloadUsers.append(uid);
    GLOG(kLogInfo, "CGlimmerixProtocol::insertDownloadQueue") << "down img url=" << url << "  ; uid=" << uid;
    downloadNext();
}

void CGlimmerixProtocol::downloadNext()
{
    // One download at a time; DownloadFileDone calls back here to go on with the queue.
    if (m_bDownloading)
        return;
    // Named per address, as the medal and car pictures are: two photos whose addresses
    // end alike keep two files.
    m_pDownloadResponse = glimmerix::startNextPicture(
        this, "DownloadFileDone(bool)",
        [this]() -> std::optional<QString> {
            // Looks without removing: the address leaves the list in the refusal callback, or
            // below once its download has started.
            return m_downloadUrls.isEmpty() ? std::nullopt : std::optional<QString>(m_downloadUrls.first());
        },
        [this](const QString& url) {
            m_downloadUrls.removeFirst();
            // No download is running at this point, so the lists are in step and the first user
            // belongs to the address just removed. Taking only one of them would give every later
            // photo to the wrong user.
            const UID_T user = m_downloadUsers.isEmpty() ? 0 : m_downloadUsers.takeFirst();
            m_queuedPhotos.remove({url, user});
            GLOG(kLogWarn, "CGlimmerixProtocol::DownloadFileDone") << "download user image failed";
            logDownloadFailure(url, user, QStringLiteral("refused by the HTTP manager"));
        });
    if (!m_pDownloadResponse)
        return;
    // Kept aside because DownloadFileDone needs the address to find the pair in the set, and the
    // list no longer has it.
    m_downloadingUrl = m_downloadUrls.takeFirst();
    m_bDownloading = true;
}

void CGlimmerixProtocol::DownloadFileDone(bool bSuccess)
{
    // Cleared before anything else, as each downloadNext call below would otherwise return without
    // starting the next photo.
    m_bDownloading = false;
    const QString url = std::exchange(m_downloadingUrl, QString());
    if (m_downloadUsers.isEmpty()) // the queues were emptied by stop
        return;
    // The first user is the one whose download just ended, as users leave the list only at
    // completion or refusal.
    const UID_T queuedUser = m_downloadUsers.takeFirst();
    // The pair was stored with the full user id, so it is removed with that id before the id is
    // reduced to 32 bits. Reducing first would miss the entry for a user such as 4294967303, and
    // that photo could not be queued again.
    m_queuedPhotos.remove({url, queuedUser});
    const UID_T user = UID_T(static_cast<std::uint32_t>(queuedUser));
    if (!bSuccess) {
        GLOG(kLogWarn, "CGlimmerixProtocol::DownloadFileDone") << "download user image failed";
        // The reason comes from the response that raised the signal; sender() is null when the
        // slot was called directly.
        const auto* response = qobject_cast<KTHttpResponse*>(sender());
        logDownloadFailure(url, user, response ? response->errorString() : QStringLiteral("no response"));
        downloadNext();
        return;
    }
    if (!m_pDownloadResponse) {
        GLOG(kLogWarn, "CGlimmerixProtocol::DownloadFileDone") << "KTHttpResponse is null";
        downloadNext();
        return;
    }
    // The path is read and passed on before downloadNext, which replaces m_pDownloadResponse with
    // the next photo's response.
    const QString path = m_pDownloadResponse->cacheFileName();
    GLOG(kLogInfo, "CGlimmerixProtocol::DownloadFileDone") << "fileUri=" << path;
    if (m_pOnAirCardMgr)
        m_pOnAirCardMgr->onSingerImageDownloaded(path, user);
    downloadNext();
}

void CGlimmerixProtocol::logDownloadFailure(const QString& url, UID_T uid, const QString& reason)
{
    GLOG(kLogWarn, "CGlimmerixProtocol::DownloadFileDone")
        << "download of " << url << " for uid " << uid << " failed: " << reason;
}

void CGlimmerixProtocol::onChannelSubChanged(uint newSid)
{
    if (m_pOnAirCardMgr)
        m_pOnAirCardMgr->onSubChannelChanged(newSid);
}

bool CGlimmerixProtocol::readLevel(UID_T uid, std::uint16_t key, int& level) const
{
    // Zeroed up front, so the early returns below leave 0, which the light queries read as no
    // light.
    level = 0;
    if (!m_pUserList)
        return false;
    IZQChannelUser* raw = nullptr;
    m_pUserList->getUser(&raw, uid);
    comptr<IZQChannelUser> row;
    row.adopt(raw);
    if (!row)
        return false;
    std::uint32_t length = 0;
    // The blob comes from the row, which stays held in this function until the level has been read
    // from it.
    const char* blob = row->getBlobProperty(m_pluginExtentId, &length);
    if (!blob)
        return false;
    // Read in place: the paint path neither copies the blob nor allocates.
    return sox::readPluginExtentLevel(blob, length, key, level);
}

bool CGlimmerixProtocol::hasSingerLight(UID_T uid)
{
    int level = 0;
    // The manager is told every level that could be read, 0 included, so a level that fell to 0
    // reaches it too. The answer itself depends only on the level: 3 gives true, while 0 or an
    // unreadable user gives false.
    if (readLevel(uid, kSingerLevelKey, level)) {
        GLOG(kLogWarn, "CGlimmerixProtocol::hasSingerLight")
            << "pRow->getBlob(Data::Uinfo::strPluginExtent  uid = " << uid << ";  newlv=" << level;
        if (m_pOnAirCardMgr)
            m_pOnAirCardMgr->insertSingerUidLvMap(uid, level);
    }
    return level != 0;
}

bool CGlimmerixProtocol::hasNobleLight(UID_T uid)
{
    int level = 0;
    // Differs from the singer query: a level of 0 is not passed on, so the manager hears only of
    // nonzero noble levels.
    if (readLevel(uid, kNobleLevelKey, level) && level != 0 && m_pOnAirCardMgr)
        m_pOnAirCardMgr->insertNobleUidLvMap(uid, level);
    return level != 0;
}
