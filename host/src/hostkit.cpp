#include "hostkit/hostkit.h"

#include "hostapi/serviceids.h"
#include "ktutility/system.h"

HostKit::HostKit()
    : m_root(new HostRoot), m_mainFrame(new HostMainFrameService), m_common(new HostCommonService)
{
    m_root->setService(kMainFrameServiceId, comptr<IUnk>(static_cast<IZQDataReport*>(m_mainFrame.get())));
    m_root->setService(kCommonServiceId, comptr<IUnk>(static_cast<IZQAuthentication*>(m_common.get())));
    m_openUrlObserver = KtUtility::system::addOpenUrlObserver([this](const QString& url, bool accepted) {
        if (accepted)
            m_openedUrls.append(url);
        return true;
    });
}

HostKit::~HostKit()
{
    KtUtility::system::removeOpenUrlObserver(m_openUrlObserver);
}

bool HostKit::loadLibrary(const QString& path)
{
    return m_library.load(path);
}

bool HostKit::createEntry()
{
    void* raw = nullptr;
    if (m_library.createComInstance(kEntGlimmerixComponentId, nullptr, &raw) != KT_S_OK || !raw)
        return false;
    comptr<IUnk> unknown;
    unknown.adopt(static_cast<IUnk*>(raw));
    return m_entry.queryFrom(unknown.get());
}

bool HostKit::onLoad()
{
    return m_entry && m_entry->onLoad(m_root.get(), 0);
}

bool HostKit::onUnLoad()
{
    return m_entry && m_entry->onUnLoad(0);
}
