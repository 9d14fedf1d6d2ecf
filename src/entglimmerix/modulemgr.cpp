#include "modulemgr.h"

#include "entryapi.h"
#include "logstream.h"

#include "ktutility/system.h"

namespace {

ModuleMgr* s_moduleMgr = nullptr;

} // namespace

void ModuleMgr::createInstance(EntryApi* entry)
{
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

// Construction order; a step is filled in when its manager exists:
//   1. m_pMiniCardMgr = new MiniCardMgr(entry)
//   2. m_pOnAirCardMgr = new OnAirCardMgr(entry, nullptr)
//   3. m_pEntProtocol = new EntProtocol(EntryApi::comRoot(), m_pMiniCardMgr, m_pOnAirCardMgr, nullptr)
//   4. m_pGlimmerixHandle = new GlimmerixHandle(entry, nullptr)   (subscribes to ticket actions)
//   5. CommonDownload's single instance
//   6. connect(m_pGlimmerixHandle, "2updateUsersLight(const QSet<UID_T>&)",
//              m_pOnAirCardMgr, "1onUpdateUsersMaixuLight(const QSet<UID_T> &)")
ModuleMgr::ModuleMgr(EntryApi* entry) : QObject(nullptr), m_pEntryApi(entry) {}

// Destruction order: the mini card manager, the on-air card manager, the level data
// service, the ticket action handler (each pointer nulled after its delete), then
// CommonDownload's instance.
ModuleMgr::~ModuleMgr() = default;

// Start-up order:
//   1. m_pEntProtocol->init(); false fails the load before anything else starts.
//   2. The answer of m_pMiniCardMgr->init().
// With neither manager present there is nothing that can fail.
bool ModuleMgr::init()
{
    return true;
}

// Shut-down order: m_pMiniCardMgr->uninit(), then m_pEntProtocol->uninit() (which
// makes the on-air card manager leave the channel), each when it exists.
void ModuleMgr::uninit() {}

UID_T ModuleMgr::getMyUid()
{
    const auto authentication = EntryApi::getAuthenticationPtr();
    if (!authentication) {
        GLOG(kLogInfo, "ModuleMgr::getMyUid") << "IZQAuthenticationPtr is null, return 0";
        return 0;
    }
    return authentication->getUid();
}

// Answered by m_pMiniCardMgr->getImid(uid) once the mini card manager exists.
qint64 ModuleMgr::getImid(UID_T)
{
    return 0;
}

UID_T ModuleMgr::getCurrentMaixuUid()
{
    const auto maixuList = EntryApi::getChannelMaiXuListPtr();
    return maixuList ? maixuList->getCurrentMaiUid() : 0;
}

// withTicket: the level data service (m_pEntProtocol->openUrlWithTicket(url)) opens
// the page once it exists; without it nothing happens.
void ModuleMgr::openUrl(const QString& url, bool withTicket)
{
    if (!withTicket)
        KtUtility::system::openUrl(url.toStdWString());
}
