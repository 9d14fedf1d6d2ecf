/*
 * Brings a CardHost up with its log in a temporary folder, and takes it down in order: leave,
 * unload, destroy, then framework shutdown.
 */
#include "benchcardhost.h"

#include "ktbase/logsink.h"

BenchCardHost::BenchCardHost()
{
    KtLog::setLogFolder(m_logFolder.path());
    m_host = std::make_unique<CardHost>();
    m_host->kit().logs().setActive(false);
}

BenchCardHost::~BenchCardHost()
{
    shutDown();
}

bool BenchCardHost::load(UID_T myUid)
{
    return m_host->load(myUid);
}

void BenchCardHost::shutDown()
{
    // Already shut down, as when the destructor follows an explicit call.
    if (!m_host)
        return;
    m_host->leave();
    m_host->unload();
    m_host.reset();
    HostKit::shutdownFramework();
}
