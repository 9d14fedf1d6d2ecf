/*
 * Fetches and keeps the user data behind the card, and opens web pages with a login ticket.
 * MiniCardMgr caches numbers and level records per user; its first lookup of a user emits
 * reqGlimmerixData, which EntProtocol turns into an HTTP request, and the parsed reply comes back
 * through setLevelOrderInfo. EntProtocol also passes channel joins and leaves on to the on-air
 * card manager. Page addresses wait in m_pendingUrls until a ticket arrives, and each ticket opens
 * one of them.
 */
#include "entprotocol.h"

#include "datetimetext.h"
#include "decimaltext.h"
#include "entryapi.h"
#include "logstream.h"
#include "networksettings.h"
#include "onaircardmgr.h"

#include "kivfw/kthttpmanager.h"
#include "ktutility/ktjson.h"
#include "ktutility/system.h"
#include "protocol/lightread.h"

#include <QDateTime>
#include <QStringList>

namespace {

constexpr std::uint32_t kTicketCookie = 30028;
constexpr char kChannelServiceName[] = "ChannelService";
constexpr qsizetype kLoggedReplyCharacters = 4096;
// Set on each level request: the user its reply answers.
constexpr char kRequestedUidProperty[] = "glimmerixRequestedUid";

// "yyyy-MM-dd HH:mm:ss" rewritten as "yyyy/M/d", empty when the text does not match.
QString endDate(const QString& text)
{
    QDate date;
    QTime time;
    // The time only has to be valid and is then left out. Month 03 and day 05 come out as 3 and 5,
    // without leading zeros.
    return glimmerix::readDateAndTime(text, &date, &time) ? date.toString(QStringLiteral("yyyy/M/d")) : QString();
}

} // namespace

// ---------------------------------------------------------------- MiniCardMgr

MiniCardMgr::MiniCardMgr(EntryApi* entry)
    : QObject(nullptr)
    , m_pEntryApi(entry)
{
}

MiniCardMgr::~MiniCardMgr() = default;

bool MiniCardMgr::init()
{
    if (!m_pEntryApi)
        return false;
    // Connected before the getImid call below, so that the answer to its request finds the slot in
    // place.
    m_pBuddyList = EntryApi::getBuddyListPtr();
    if (m_pBuddyList)
        m_pBuddyList->userInfoSignal().connect(this, &MiniCardMgr::onGetUserInfo);
    const auto authentication = EntryApi::getAuthenticationPtr();
    // This looks up the logged-in user, or user 0 without an authentication object. The level
    // request it emits reaches EntProtocol only if EntProtocol::init has already connected the
    // signal; a later getImid for the same user does not emit it again.
    getImid(authentication ? authentication->getUid() : 0);
    return true;
}

void MiniCardMgr::uninit()
{
    disconnect_all();
    m_pBuddyList = nullptr;
}

qint64 MiniCardMgr::getImid(UID_T uid)
{
    const auto it = m_imidMap.constFind(uid);
    if (it != m_imidMap.constEnd())
        return it.value();
    // The 0 goes in before the requests: it marks the user as asked for, so that later calls send
    // nothing, and onGetUserInfo accepts answers only for users in this map. A user whose answer
    // never comes keeps 0.
    m_imidMap.insert(uid, 0);
    if (m_pBuddyList)
        m_pBuddyList->requestUserInfo(uid, 0);
    Q_EMIT reqGlimmerixData(uid);
    return 0;
}

void MiniCardMgr::setLevelOrderInfo(UID_T uid, const LevelOrderInfo& info)
{
    m_levelOrderMap.insert(uid, info);
}

void MiniCardMgr::onGetUserInfo(UID_T uid, comptr<IPropBagWrapper> info)
{
    // The signal may report users that getImid was never called for; those are ignored, so the map
    // holds only users asked for here.
    if (!m_imidMap.contains(uid))
        return;
    std::wstring text;
    if (info)
        text = info->getString(L"imid");
    const QByteArray bytes = QString::fromStdWString(text).toUtf8();
    const int imid = sox::atoiBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    m_imidMap.insert(uid, static_cast<qint64>(imid));
}

// ---------------------------------------------------------------- EntProtocol

EntProtocol::EntProtocol(IKTComRoot* root, MiniCardMgr* miniCardMgr, OnAirCardMgr* onAirCardMgr, QObject* parent)
    : QObject(parent)
    , m_pComRoot(root)
    , m_pMiniCardMgr(miniCardMgr)
    , m_pOnAirCardMgr(onAirCardMgr)
    , m_scheme(NetworkSettings::current().serviceScheme())
    , m_levelHost(NetworkSettings::current().webHost(WebHost::LevelService))
    , m_loginHost(NetworkSettings::current().webHost(WebHost::LoginService))
{
}

EntProtocol::~EntProtocol()
{
    disconnect_all();
}

void EntProtocol::_initZQUDBTicketPtr()
{
    m_pUDBTicket = EntryApi::serviceInterface<IZQUDBTicket>(m_pComRoot.get(), kCommonComponentLevelServiceId);
    // init goes on without the ticket service, which only openUrlWithTicket needs.
    if (!m_pUDBTicket) {
        GLOG(kLogInfo, "EntProtocol::_initZQUDBTicketPtr") << "UDBTicketPtr is null";
        return;
    }
    m_pUDBTicket->requestTicket(kTicketCookie);
    m_pUDBTicket->ticketArrivedSignal().connect(this, &EntProtocol::onTicketArriveSignal);
}

bool EntProtocol::init()
{
    _initZQUDBTicketPtr();
    // Channel events matter only to the on-air card manager. Without one, neither the bus nor the
    // channel object is used, and their absence does not fail init.
    if (m_pOnAirCardMgr) {
        m_pDebusHelper = EntryApi::serviceInterface<IZQDebusHelper>(m_pComRoot.get(), kCommonServiceId);
        if (!m_pDebusHelper) {
            GLOG(kLogInfo, "EntProtocol::init") << " init DebusHelperPt failed";
            return false;
        }
        // The same two slots are also connected to the channel object in initChannelSig, so one
        // join can reach the card manager twice. The names must match those given to unsubscribe
        // in uninit.
        m_pDebusHelper->subscribe(kChannelServiceName, "channelBeenJoined", this, "onEnterChannelSig");
        m_pDebusHelper->subscribe(kChannelServiceName, "channelBeenLeft", this, "onLeaveChannelSig");
        if (!initChannelSig()) {
            GLOG(kLogInfo, "EntProtocol::init") << " init initChannelSig failed";
            return false;
        }
    }
    const bool connected = connect(m_pMiniCardMgr, SIGNAL(reqGlimmerixData(UID_T)), this,
                                   SLOT(onReqGlimmerixData(UID_T)), Qt::AutoConnection);
    if (!connected) {
        GLOG(kLogInfo, "EntProtocol::init") << "connect reqGlimmerixData sig failed";
        return false;
    }
    return true;
}

bool EntProtocol::initChannelSig()
{
    const auto channelInfo = EntryApi::getchannelInfo();
    if (!channelInfo) {
        GLOG(kLogInfo, "EntProtocol::initChannelSig") << "channelInfoPtr get is null";
        return false;
    }
    channelInfo->joinedSignal().connect(this, &EntProtocol::onEnterChannelSig);
    channelInfo->leftSignal().connect(this, &EntProtocol::onLeaveChannelSig);
    // A channel joined before this point sends no further joined signal, so the slot is called by
    // hand.
    if (channelInfo->getChannelId() != 0) {
        GLOG(kLogInfo, "EntProtocol::initChannelSig") << "already in channel..";
        onEnterChannelSig();
    }
    return true;
}

void EntProtocol::uninit()
{
    // The card manager is told of a leave first, whether or not a channel was joined, because no
    // channel event arrives once the connections below are gone.
    onLeaveChannelSig();
    disconnect_all();
    if (m_pDebusHelper) {
        m_pDebusHelper->unsubscribe(kChannelServiceName, "channelBeenJoined", this, "onEnterChannelSig");
        m_pDebusHelper->unsubscribe(kChannelServiceName, "channelBeenLeft", this, "onLeaveChannelSig");
        m_pDebusHelper = nullptr;
    }
    m_pReply = nullptr;
}

void EntProtocol::onEnterChannelSig()
{
    if (m_pOnAirCardMgr)
        m_pOnAirCardMgr->onEnterChannelSig();
}

void EntProtocol::onLeaveChannelSig()
{
    if (m_pOnAirCardMgr)
        m_pOnAirCardMgr->onLeaveChannelSig();
}

void EntProtocol::onReqGlimmerixData(UID_T uid)
{
    // Kept as the fallback for a reply that carries no user property; it names only the user asked
    // for last.
    m_reqUid = uid;
    // https unless plain http was asked for (docs/settings.md): the address names the user.
    const QString url = m_scheme + QStringLiteral("://") + m_levelHost
                      + QStringLiteral("/interface/listSingersLevel.action?uids=") + QString::number(uid);
    // The slot is named by a string, with the leading 1 that Qt's SLOT() macro puts there, so the
    // compiler does not notice when onRspGlimmerixData is renamed.
    m_pReply =
        KTHttpManager::getNocachedResponse(url, QStringLiteral("miniCardGlimmerix"), this, "1onRspGlimmerixData(bool)");
    // Requests for two users overlap (the own user's at start-up, quick hovers): each
    // reply answers the user it was asked for, not whoever was asked for last.
    if (m_pReply)
        m_pReply->setProperty(kRequestedUidProperty, QVariant::fromValue(static_cast<quint64>(uid)));
}

void EntProtocol::onRspGlimmerixData(bool success)
{
    // sender() is null when the slot is called directly rather than by a signal; the last reply
    // stands in for it then.
    auto* reply = qobject_cast<KTHttpResponse*>(sender());
    if (!reply)
        reply = m_pReply.data();
    if (!success || !reply || !m_pMiniCardMgr)
        return;
    if (reply->isObsoleted()) {
        GLOG(kLogInfo, "EntProtocol::onRspGlimmerixData") << "httpResponse is obsoleted";
        return;
    }
    // The user comes from the reply itself. If 7 is asked for and then 9, the reply for 7 is still
    // stored under 7, although m_reqUid is 9 by then.
    const QVariant requested = reply->property(kRequestedUidProperty);
    const UID_T uid = requested.isValid() ? static_cast<UID_T>(requested.toULongLong()) : m_reqUid;
    const QString text = QString::fromUtf8(reply->readAll());
    if (text.isEmpty())
        return;
    // A reply may be as large as the HTTP manager allows (16 MiB): the line keeps its
    // start and says how long the whole was.
    if (text.size() <= kLoggedReplyCharacters) {
        GLOG(kLogInfo, "EntProtocol::onRspGlimmerixData") << "http response str = " << text;
    } else {
        GLOG(kLogInfo, "EntProtocol::onRspGlimmerixData")
            << "http response str = " << QStringView(text).left(kLoggedReplyCharacters) << " ... ("
            << static_cast<std::int64_t>(text.size()) << " characters in all)";
    }
    LevelOrderInfo info;
    // A reply that does not parse changes nothing, so a record stored earlier for this user stays.
    if (glimmerix::parseLevelReply(text, uid, info))
        m_pMiniCardMgr->setLevelOrderInfo(uid, info);
}

void EntProtocol::openUrlWithTicket(const QString& url)
{
    // Queued before the ticket is requested, so that a ticket which arrives at once finds its
    // address.
    m_pendingUrls.append(url);
    if (m_pUDBTicket)
        m_pUDBTicket->requestTicket(kTicketCookie);
}

std::wstring EntProtocol::jumpAddress(const QString& url, const std::wstring& ticket) const
{
    // Everything but ASCII letters, digits and "-._~" is encoded, in upper-case hex.
    const QByteArray busiUrl = url.toUtf8().toPercentEncoding();
    // https unless plain http was asked for: the query carries the login ticket.
    std::wstring address =
        (m_scheme + QStringLiteral("://") + m_loginHost + QStringLiteral("/lgn/jump/authentication.do?ticket="))
            .toStdWString();
    // The encoding above keeps the target in one query parameter: "a/b?c=1&d=2" becomes
    // "a%2Fb%3Fc%3D1%26d%3D2", whose "&" can no longer end busiUrl early.
    address += ticket;
    address += L"&appid=5060&busiUrl=";
    address += QString::fromLatin1(busiUrl).toStdWString();
    address += L"&action=authenticate";
    return address;
}

void EntProtocol::onTicketArriveSignal(uint cookie, std::wstring ticket)
{
    // Tickets requested under another cookie are ignored, and so is one that arrives with no
    // address waiting, such as the ticket requested at start-up.
    if (cookie != kTicketCookie || m_pendingUrls.isEmpty())
        return;
    // Oldest first, one address per ticket: with A and B queued, the first ticket opens A and the
    // second opens B.
    const QString url = m_pendingUrls.takeFirst();
    // The address carries the login ticket: it goes to the browser only, never to a log.
    KtUtility::system::openUrl(jumpAddress(url, ticket));
}

namespace glimmerix {

bool parseLevelReply(const QString& text, UID_T uid, LevelOrderInfo& out)
{
    KTJsonDocument document;
    if (!document.loadFromData(text))
        return false;
    // The reply is read by position as well as by name: "result" must come first with the value
    // "0", and "levelOrderMap" second. The same two members in another order are refused.
    const KTJsonObject result = document.getObject(0);
    if (!result.isValid() || result.name() != QLatin1String("result") || result.value() != QLatin1String("0"))
        return false;
    const KTJsonObject levelOrderMap = document.getObject(1);
    if (!levelOrderMap.isValid() || levelOrderMap.name() != QLatin1String("levelOrderMap"))
        return false;
    const KTJsonObject entry = levelOrderMap.getChildObject(0);
    if (!entry.isValid())
        return false;
    const KTJsonObject userNode = entry.getChildObject(0);
    // The node is named after the user it describes, so a reply about somebody else is refused
    // here instead of being stored under uid.
    if (!userNode.isValid() || userNode.type() != 0 || userNode.name() != QString::number(uid))
        return false;
    const KTJsonObject fields = userNode.getChildObject(0);
    if (!fields.isValid())
        return false;

    // Collected in locals, so that out stays untouched on each return of false above. A field
    // missing from the reply keeps the default given here, and a number that does not read becomes
    // 0.
    quint32 noble = 0;
    quint32 maxLevel = 0;
    quint32 minLevel = 0;
    QString expireDate;
    bool isSinger = true;
    const int count = fields.getChildCount();
    // The fields may come in any order, except that is_singer with "false" ends the loop: what
    // follows it is not read and keeps its default. Any other value of is_singer leaves the user a
    // singer.
    for (int i = 0; i < count; ++i) {
        const KTJsonObject field = fields.getChildObject(i);
        if (!field.isValid())
            continue;
        const QString name = field.name();
        if (name == QLatin1String("noble")) {
            noble = glimmerix::decimalOrZero<quint32>(field.value());
        } else if (name == QLatin1String("expire_date")) {
            expireDate = endDate(field.value());
        } else if (name == QLatin1String("is_singer") && field.value() == QLatin1String("false")) {
            isSinger = false;
            break;
        } else if (name == QLatin1String("max_level")) {
            maxLevel = glimmerix::decimalOrZero<quint32>(field.value());
        } else if (name == QLatin1String("min_level")) {
            minLevel = glimmerix::decimalOrZero<quint32>(field.value());
        }
    }
    out.uid = static_cast<quint32>(uid);
    out.noble = noble;
    out.expireDate = expireDate;
    out.isSinger = isSinger;
    // Cleared here as well, because the levels may have been read before is_singer. With max_level
    // 20, then is_singer "false", the loop ends with maxLevel at 20 and the record gets 0, while a
    // noble value already read is kept.
    out.maxLevel = isSinger ? maxLevel : 0;
    out.minLevel = isSinger ? minLevel : 0;
    return true;
}

} // namespace glimmerix
