#include "GlimmerixProtocol.h"

#include "commondownload.h"
#include "datetimetext.h"
#include "entryapi.h"
#include "logstream.h"
#include "onaircardmgr.h"

#include "kivfw/kthttpmanager.h"
#include "ktbase/nameregistry.h"
#include "protocol/catalogue.h"

#include <QByteArray>
#include <QDateTime>

#include <set>
#include <utility>
#include <vector>

namespace {

CGlimmerixProtocol* s_protocol = nullptr;

constexpr char kUnpackErrorModule[] = "CGlimmerixProtocol_UnpackError";
constexpr std::uint16_t kSingerLevelKey = 20;
constexpr std::uint16_t kNobleLevelKey = 53;
constexpr int kPreferCache = 1;

const std::string* findProperty(const sox::PropertyMap& props, std::uint32_t key)
{
    const auto it = props.find(key);
    return it == props.end() ? nullptr : &it->second;
}

// Decimal text; anything that is no number reads as 0.
qint64 decimalText(const std::string& text)
{
    bool ok = false;
    const qint64 value = QByteArray::fromStdString(text).toLongLong(&ok, 10);
    return ok ? value : 0;
}

quint32 unsignedText(const std::string& text)
{
    bool ok = false;
    const quint32 value = QByteArray::fromStdString(text).toUInt(&ok, 10);
    return ok ? value : 0;
}

QString utf8Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One property of a singer answer: where it goes, and what is logged when it is absent
// (nothing without a text; the fresh record's field stays as it is).
struct SingerProperty {
    std::uint32_t key;
    void (*store)(SingerInfo& record, const std::string& value);
    std::uint16_t level;
    const char* missingText;
};

// In the order in which the answer is read.
const SingerProperty kSingerProperties[] = {
    {sox::MINLEVEL, [](SingerInfo& r, const std::string& v) { r.minlevel = sox::atoiBytes(v); }, kLogInfo,
     "receive SingerInfo no MINLEVEL"},
    {sox::MUSIC_SONGLINK, [](SingerInfo& r, const std::string& v) { r.songLink = v; }, kLogWarn,
     "receive SingerInfo no MUSIC_SONGLINK"},
    {sox::MUSIC_SONGNAME, [](SingerInfo& r, const std::string& v) { r.songname = v; }, kLogInfo,
     "receive SingerInfo no MUSIC_SONGNAME"},
    {sox::MAXPICCOUNT, [](SingerInfo& r, const std::string& v) { r.maxPicCount = sox::atoiBytes(v); }, kLogInfo,
     nullptr},
    {sox::MUSIC_KEY_ZONELINK, [](SingerInfo& r, const std::string& v) { r.zoneLink = v; }, kLogInfo,
     "receive SingerInfo no MUSIC_KEY_ZONELINK"},
    {sox::MUSIC_KEY_ALBUMLINK, [](SingerInfo& r, const std::string& v) { r.photoZoneLink = v; }, kLogInfo,
     "receive SingerInfo no MUSIC_KEY_ALBUMLINK"},
    {sox::CONTRACTCHANNEL, [](SingerInfo& r, const std::string& v) { r.channelNum = v; }, kLogInfo,
     "receive SingerInfo no CONTRACTCHANNEL "},
    {sox::SETTINGLINK, [](SingerInfo& r, const std::string& v) { r.settingLink = v; }, kLogInfo,
     "receive SingerInfo no SETTINGLINK"},
    {sox::LEVELNAME, [](SingerInfo& r, const std::string& v) { r.levelName = v; }, kLogInfo,
     "receive SingerInfo no LEVELNAME"},
};

} // namespace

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
    stop();
}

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
    return openServiceConnection(m_pServiceConn, {appid, &CGlimmerixProtocol::onServiceReady,
                                                  "CGlimmerixProtocol::_initServiceConnPtr",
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

bool CGlimmerixProtocol::openServiceConnection(comptr<IZQServiceConnectionEx>& connection,
                                               const ConnectionSetup& setup)
{
    if (!m_pComRoot)
        return false;
    IUnk* raw = nullptr;
    m_pComRoot->createService(kServiceConnectionServiceId, 0, &raw);
    comptr<IUnk> service;
    service.adopt(raw);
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
    if (connection->isReady())
        (this->*setup.onReady)();
    GLOG(kLogInfo, setup.tag) << setup.successText << setup.appId;
    return true;
}

void CGlimmerixProtocol::onServiceReady()
{
    if (!m_pServiceConn)
        return;
    m_appIdConnId = m_pServiceConn->getConnection(1);
    if (m_appIdConnId == kNoConnection)
        GLOG(kLogInfo, "CGlimmerixProtocol::onServiceReady") << "getConnection is failure!";
}

void CGlimmerixProtocol::onServiceReady2()
{
    if (!m_pServiceConn2)
        return;
    m_appIdEntConnId = m_pServiceConn2->getConnection(1);
    if (m_appIdEntConnId == kNoConnection)
        GLOG(kLogInfo, "CGlimmerixProtocol::onServiceReady2") << "getConnection is failure!";
}

// The host reconnects on its own and reports readiness again; nothing to do here.
void CGlimmerixProtocol::onServiceClosed() {}

void CGlimmerixProtocol::onConnectionClosed(uint) {}

void CGlimmerixProtocol::stop()
{
    disconnect_all();
    m_downloadUrls.clear();
    m_downloadUsers.clear();
    m_queuedPhotos.clear();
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
    std::set<std::uint32_t> lowIds;
    for (const UID_T uid : uids)
        lowIds.insert(static_cast<std::uint32_t>(uid));
    m_pServiceConn->send(m_appIdConnId,
                         sox::makeSingerActivityRequest(std::vector<std::uint32_t>(lowIds.begin(), lowIds.end())));
    GLOG(kLogInfo, "CGlimmerixProtocol::ReqSingerActivityInfo")
        << "CGlimmerixProtocol Req PActivityBatchQuerySingerInfoReq:" << "act_id=" << act_id
        << "; uids_size=" << static_cast<std::uint32_t>(lowIds.size());
}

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
        GLOG_MODULE(kUnpackErrorModule, kLogInfo, "CGlimmerixProtocol::onConnectionDataArrived")
            << "maxType:" << packet.maxType << " minType:" << packet.minType << " UnpackError:" << error.what();
    }
}

void CGlimmerixProtocol::dispatch(uint connId, std::uint32_t maxType, std::uint32_t minType, const std::string& body)
{
    if (connId == m_appIdConnId) {
        if (maxType == sox::kCardInfoMaxType && minType == sox::kSingerInfoResMinType) {
            _OnResSingerInfo(body);
            GLOG(kLogWarn, "CGlimmerixProtocol::onConnectionDataArrived") << "resSingerInfo";
        } else if (maxType == sox::kCardInfoMaxType && minType == sox::kNobleInfoResMinType) {
            _OnResNobleInfo(body);
            GLOG(kLogWarn, "CGlimmerixProtocol::onConnectionDataArrived") << "resNobleInfo";
        } else if (maxType == sox::kAppActionMaxType && minType == sox::kSingerActivityMinType) {
            _OnResSingerActivityInfo(body);
        }
    } else if (connId == m_appIdEntConnId) {
        if (maxType == sox::kAppActionMaxType && minType == sox::kSubscribeResMinType)
            _OnResSubscribeInfo(body);
    }
}

void CGlimmerixProtocol::_OnResSingerInfo(const std::string& body)
{
    sox::tagResCardLightInfoZip answer;
    answer.unpack(body);
    if (!answer.success) {
        GLOG(kLogInfo, "CGlimmerixProtocol::_OnResSingerInfo") << "receive SingerInfo error";
        return;
    }
    SingerInfo record;
    record.uid = answer.uid;
    const auto& props = answer.info.props;
    const char* const tag = "CGlimmerixProtocol::_OnResSingerInfo";

    for (const SingerProperty& property : kSingerProperties) {
        if (const std::string* value = findProperty(props, property.key))
            property.store(record, *value);
        else if (property.missingText)
            GLOG(property.level, tag) << property.missingText;
    }

    GLOG(kLogInfo, tag) << "singinfo uid = " << record.uid << "; minlevel = " << record.minlevel
                        << "; songLink = " << record.songLink << "; levelName = " << record.levelName
                        << "; settingLink = " << record.settingLink << "; nickName = " << record.nickName
                        << "; zoneLink = " << record.zoneLink << "; photoZoneLink = " << record.photoZoneLink
                        << "; channelNum = " << record.channelNum << "; maxPicCount = " << record.maxPicCount
                        << "; songname = " << record.songname;
    for (const auto& photo : answer.info.photos) {
        GLOG(kLogInfo, tag) << "photoLink = " << photo.first << "; photoPageLink = " << photo.second;
        record.photos.append(PhotoItem{photo.first, photo.second});
    }

    if (!m_pOnAirCardMgr) {
        GLOG(kLogWarn, tag) << "onaircardmgr is null";
        return;
    }
    m_pOnAirCardMgr->OnResSingerInfo(record);
    m_pOnAirCardMgr->infoComeShowWindow(UID_T(record.uid));
}

void CGlimmerixProtocol::_OnResNobleInfo(const std::string& body)
{
    sox::tagResNobleInfoZip answer;
    answer.unpack(body);
    const sox::tagResNobleInfo& info = answer.info;
    const char* const tag = "CGlimmerixProtocol::_OnResNobleInfo";
    if (info.result != 0) {
        GLOG(kLogInfo, tag) << "receive NobleInfo error result=" << info.result;
        return;
    }
    GLOG(kLogInfo, tag) << "recevie nobleinfo id = " << info.uid;

    NobleInfo record;
    CarInfo car;
    const auto& props = info.props;
    if (const std::string* v = findProperty(props, sox::NOBLE_NOTICE_ENABLED))
        record.noticeEnabled = decimalText(*v) != 0;
    if (const std::string* v = findProperty(props, sox::NOBLE_SUBSCRIBED))
        record.subscribed = decimalText(*v) != 0;
    if (const std::string* v = findProperty(props, sox::NOBLE_EXPIRE_DATE))
        record.expireDate = glimmerix::readLocalDateTime(utf8Text(*v)); // also in a skipped hour
    if (const std::string* v = findProperty(props, sox::NOBLE_NAME))
        record.nobleName = utf8Text(*v);
    if (const std::string* v = findProperty(props, sox::NOBLE_CAR_ID)) {
        record.carId = unsignedText(*v);
        car.carId = record.carId;
    }
    if (const std::string* v = findProperty(props, sox::NOBLE_CAR_IMAGE_URL))
        car.imageUrl = utf8Text(*v);
    if (const std::string* v = findProperty(props, sox::NOBLE_PLATE_TYPE))
        record.plateType = unsignedText(*v);
    if (const std::string* v = findProperty(props, sox::NOBLE_PLATE_LEVEL))
        record.plateLevel = unsignedText(*v);
    if (const std::string* v = findProperty(props, sox::NOBLE_PLATE_NUMBER))
        record.plateNumber = utf8Text(*v);
    if (const std::string* v = findProperty(props, sox::NOBLE_CAR_STATE))
        record.carState = unsignedText(*v);

    if (!m_pOnAirCardMgr)
        return;
    for (const auto& medalProps : info.medals) {
        MedalInfo medal;
        if (const std::string* v = findProperty(medalProps, sox::MEDAL_ID))
            medal.medalId = unsignedText(*v);
        if (const std::string* v = findProperty(medalProps, sox::MEDAL_SMALL_IMAGE_URL))
            medal.smallImageUrl = utf8Text(*v);
        m_pOnAirCardMgr->addMedalInfo(medal);
        record.medals.append(medal.medalId);
    }
    m_pOnAirCardMgr->addCarInfo(car);
    record.uid = info.uid;
    m_pOnAirCardMgr->OnResNobleInfo(record);
}

void CGlimmerixProtocol::_OnResSingerActivityInfo(const std::string& body)
{
    sox::PAppActionEx action;
    action.unpack(body);
    if (action.appId != sox::kActivityAppId || action.actionType != sox::kActivityResAction)
        return;
    sox::PActivityBatchQuerySingerInfoResp resp;
    resp.unpack(action.data);
    if (resp.act_id == act_id && m_pOnAirCardMgr) {
        QMap<UID_T, quint32> states;
        for (const auto& [uid, status] : resp.uid_status)
            states.insert(UID_T(uid), status);
        m_pOnAirCardMgr->OnResSingerActivityInfo(states);
    }
    GLOG(kLogInfo, "CGlimmerixProtocol::_OnResSingerActivityInfo")
        << "CGlimmerixProtocol Rec PActivityBatchQuerySingerInfoResp:" << "act_id=" << resp.act_id
        << "; uid_status_size=" << static_cast<std::uint32_t>(resp.uid_status.size());
}

void CGlimmerixProtocol::_OnResSubscribeInfo(const std::string& body)
{
    sox::PComboAppActionCZipMsg combo;
    combo.unpack(body);
    for (const sox::PAppAction& action : combo.actions) {
        if (action.svcType != sox::kSubscribeSvcType || action.appId != sox::kSubscribeAppId)
            continue;
        std::uint32_t isCancel = 0;
        const char* text = nullptr;
        if (action.actionType == sox::kSubscribeResAction) {
            text = "SubscribeAnchorRes id =";
        } else if (action.actionType == sox::kCancelSubscribeResAction) {
            text = "CancelSubscribeAnchorRes id =";
            isCancel = 1;
        } else {
            continue;
        }
        sox::SubscribeAnchorRes res;
        res.unpack(action.data);
        GLOG(kLogInfo, "CGlimmerixProtocol::_OnResSubscribeInfo") << text << res.id << "; curid = " << res.curid;
        if (m_pOnAirCardMgr)
            m_pOnAirCardMgr->OnResSubInfo(SubInfo{isCancel, res.result, res.curid, res.channelId, res.id});
    }
}

void CGlimmerixProtocol::insertDownloadQueue(const QString& url, UID_T uid)
{
    // Every hover and answer asks for a record's photos again while they are still on
    // their way; a photo is fetched once at a time (a failed one may be asked again).
    if (m_queuedPhotos.contains({url, uid}))
        return;
    m_queuedPhotos.insert({url, uid});
    m_downloadUrls.append(url);
    m_downloadUsers.append(uid);
    GLOG(kLogInfo, "CGlimmerixProtocol::insertDownloadQueue") << "down img url=" << url << "  ; uid=" << uid;
    downloadNext();
}

void CGlimmerixProtocol::downloadNext()
{
    while (!m_downloadUrls.isEmpty() && !m_bDownloading) {
        const QString url = m_downloadUrls.takeFirst();
        // Named per address, as the medal and car pictures are: two photos whose
        // addresses end alike keep two files.
        auto* request = new KTHttpRequest(url, glimmerix::pictureFolderName(), kPreferCache, false);
        request->setCacheFileName(cacheFileNameForUrl(url));
        m_pDownloadResponse = KTHttpManager::get(request, this, "DownloadFileDone(bool)");
        if (m_pDownloadResponse) {
            m_downloadingUrl = url;
            m_bDownloading = true;
            return;
        }
        // Refused at once, so no completion will come: count it as failed.
        if (!m_downloadUsers.isEmpty())
            m_queuedPhotos.remove({url, m_downloadUsers.takeFirst()});
        GLOG(kLogWarn, "CGlimmerixProtocol::DownloadFileDone") << "download user image failed";
    }
}

void CGlimmerixProtocol::DownloadFileDone(bool bSuccess)
{
    m_bDownloading = false;
    const QString url = std::exchange(m_downloadingUrl, QString());
    if (m_downloadUsers.isEmpty()) // the queues were emptied by stop
        return;
    const UID_T queuedUser = m_downloadUsers.takeFirst();
    m_queuedPhotos.remove({url, queuedUser});
    const UID_T user = UID_T(static_cast<std::uint32_t>(queuedUser));
    if (!bSuccess) {
        GLOG(kLogWarn, "CGlimmerixProtocol::DownloadFileDone") << "download user image failed";
        downloadNext();
        return;
    }
    if (!m_pDownloadResponse) {
        GLOG(kLogWarn, "CGlimmerixProtocol::DownloadFileDone") << "KTHttpResponse is null";
        downloadNext();
        return;
    }
    const QString path = m_pDownloadResponse->cacheFileName();
    GLOG(kLogInfo, "CGlimmerixProtocol::DownloadFileDone") << "fileUri=" << path;
    if (m_pOnAirCardMgr)
        m_pOnAirCardMgr->onSingerImageDownloaded(path, user);
    downloadNext();
}

void CGlimmerixProtocol::onChannelSubChanged(uint newSid)
{
    if (m_pOnAirCardMgr)
        m_pOnAirCardMgr->onSubChannelChanged(newSid);
}

bool CGlimmerixProtocol::readLevel(UID_T uid, std::uint16_t key, int& level) const
{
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
    const char* blob = row->getBlobProperty(m_pluginExtentId, &length);
    if (!blob)
        return false;
    // Read in place: the paint path neither copies the blob nor allocates.
    return sox::readPluginExtentLevel(blob, length, key, level);
}

bool CGlimmerixProtocol::hasSingerLight(UID_T uid)
{
    int level = 0;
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
    if (readLevel(uid, kNobleLevelKey, level) && level != 0 && m_pOnAirCardMgr)
        m_pOnAirCardMgr->insertNobleUidLvMap(uid, level);
    return level != 0;
}
