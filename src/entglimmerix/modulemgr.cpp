/*
 * Builds the component's managers, wires them together and tears them down behind one process-wide
 * pointer. The order is createInstance, init, then uninit and destroyInstance.
 */
#include "modulemgr.h"

#include "commondownload.h"
#include "entprotocol.h"
#include "entryapi.h"
#include "glimmerixhandle.h"
#include "logstream.h"
#include "networksettings.h"
#include "onaircardmgr.h"

#include "ktutility/system.h"

namespace {

ModuleMgr* s_moduleMgr = nullptr;

} // namespace

void ModuleMgr::createInstance(EntryApi* entry)
{
    // A second call keeps the first manager and ignores its entry argument.
    if (!s_moduleMgr)
        s_moduleMgr = new ModuleMgr(entry);
}

ModuleMgr* ModuleMgr::instance()
{
    return s_moduleMgr;
}

void ModuleMgr::destroyInstance()
{
    delete s_moduleMgr;
    s_moduleMgr = nullptr;
}

ModuleMgr::ModuleMgr(EntryApi* entry)
    : QObject(nullptr)
{
    NetworkSettings::load(); // before the level service reads its scheme
    m_pMiniCardMgr = new MiniCardMgr(entry);
    m_pOnAirCardMgr = new OnAirCardMgr(entry, nullptr);
    // Receives both card managers, so it is made after them.
    m_pEntProtocol = new EntProtocol(EntryApi::comRoot(), m_pMiniCardMgr, m_pOnAirCardMgr, nullptr);
    m_pGlimmerixHandle = new GlimmerixHandle(entry, nullptr); // subscribes to ticket actions
    CommonDownload::instance();
    // Matched by signature text at run time: renaming the signal or slot still compiles but loses
    // the connection.
    connect(m_pGlimmerixHandle, SIGNAL(updateUsersLight(const QSet<UID_T>&)), m_pOnAirCardMgr,
            SLOT(onUpdateUsersMaixuLight(const QSet<UID_T>&)));
}

ModuleMgr::~ModuleMgr()
{
    // instance() still answers this object during the deletes, so each pointer is nulled to make
    // the getters answer null afterwards.
    delete m_pMiniCardMgr;
    m_pMiniCardMgr = nullptr;
    delete m_pOnAirCardMgr;
    m_pOnAirCardMgr = nullptr;
    delete m_pEntProtocol;
    m_pEntProtocol = nullptr;
    delete m_pGlimmerixHandle;
    m_pGlimmerixHandle = nullptr;
    // Goes last: the on-air card manager's destructor may still leave the channel, which uses the
    // downloader.
    CommonDownload::destroyInstance();
}

bool ModuleMgr::init()
{
    // When this fails, the mini card manager is not started.
    if (m_pEntProtocol && !m_pEntProtocol->init())
        return false;
    return m_pMiniCardMgr ? m_pMiniCardMgr->init() : true;
}

void ModuleMgr::uninit()
{
    // Reverse order of init.
    if (m_pMiniCardMgr)
        m_pMiniCardMgr->uninit();
    if (m_pEntProtocol)
        m_pEntProtocol->uninit();
}

UID_T ModuleMgr::getMyUid()
{
    const auto authentication = EntryApi::getAuthenticationPtr();
    if (!authentication) {
        GLOG(kLogInfo, "ModuleMgr::getMyUid") << "IZQAuthenticationPtr is null, return 0";
        return 0;
    }
    return authentication->getUid();
}

qint64 ModuleMgr::getImid(UID_T uid)
{
    return m_pMiniCardMgr ? m_pMiniCardMgr->getImid(uid) : 0;
}

UID_T ModuleMgr::getCurrentMaixuUid()
{
    const auto maixuList = EntryApi::getChannelMaiXuListPtr();
    return maixuList ? maixuList->getCurrentMaiUid() : 0;
}

void ModuleMgr::openUrl(const QString& url, bool withTicket)
{
    if (!withTicket)
        KtUtility::system::openUrl(url.toStdWString());
    else if (m_pEntProtocol)
        m_pEntProtocol->openUrlWithTicket(url);
}
