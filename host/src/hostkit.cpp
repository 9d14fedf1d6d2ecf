/*
 * Assembles a host around the component: the constructor registers the service objects with the
 * root, then the caller loads the library, creates the entry and calls onLoad, which hands the
 * root to the component. Channel changes are stored in the channel model first and announced
 * afterwards, by direct signals, named signals or both. The URL observer and shutdownFramework
 * touch state shared by the whole process.
 */
#include "hostkit/hostkit.h"

#include "hostapi/serviceids.h"
#include "kivfw/kthttpmanager.h"
#include "ktbase/logsink.h"
#include "ktutility/system.h"

namespace {

// The cast goes through one named interface because an object with several interfaces can hold
// several IUnk bases, which makes a direct cast ambiguous.
template <class Interface, class Object>
comptr<IUnk> asUnknown(Object* object)
{
    return comptr<IUnk>(static_cast<IUnk*>(static_cast<Interface*>(object)));
}

} // namespace

HostKit::HostKit()
    : m_root(new HostRoot)
    , m_mainFrame(new HostMainFrameService)
    , m_common(new HostCommonService)
    , m_channel(new HostChannelService)
    , m_buddies(new HostBuddyList)
    , m_componentLevel(new HostComponentLevelService)
    , m_connections(std::make_shared<ServiceConnectionHub>())
    , m_painter(m_channel->indicators())
{
    m_root->setService(kMainFrameServiceId, asUnknown<IZQDataReport>(m_mainFrame.get()));
    m_root->setService(kCommonServiceId, asUnknown<IZQAuthentication>(m_common.get()));
    m_root->setService(kChannelServiceId, asUnknown<IZQChannelInfomation>(m_channel.get()));
    m_root->setService(kImGroupServiceId, asUnknown<IZQBuddyList>(m_buddies.get()));
    m_root->setService(kCommonComponentLevelServiceId, asUnknown<IZQUICreator>(m_componentLevel.get()));
    // A weak pointer, so the factory stored in the root does not keep the hub alive; once the hub
    // is gone the factory returns null and createService fails.
    const std::weak_ptr<ServiceConnectionHub> hub = m_connections;
    m_root->setServiceFactory(kServiceConnectionServiceId, [hub]() -> comptr<IUnk> {
        const auto live = hub.lock();
        if (!live)
            return comptr<IUnk>();
        const comptr<HostServiceConnection> made = live->create();
        return asUnknown<IZQServiceConnectionEx>(made.get());
    });
    m_openUrlObserver = KtUtility::system::addOpenUrlObserver([this](const QString& url, bool accepted) {
        if (accepted)
            m_openedUrls.append(url);
        if (m_openUrlCallback)
            m_openUrlCallback(url, accepted);
        return true;
    });
}

HostKit::~HostKit()
{
    // The observer captures this, so it must not outlive the kit.
    KtUtility::system::removeOpenUrlObserver(m_openUrlObserver);
}

QString HostKit::version()
{
    return QStringLiteral(GLIMMERIX_VERSION);
}

void HostKit::shutdownFramework()
{
    KTHttpManager::shutdown();
    KtLog::shutdown(); // last: the HTTP manager's shut-down may still log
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

// The ids are set before anything is announced, so a slot that reads the model sees the new
// channel. Returns how many named slots ran, hence 0 for Signals.
int HostKit::enterChannel(std::uint32_t channelId, std::uint32_t subChannelId, ChannelDelivery delivery)
{
    m_channel->channel().setChannel(channelId, subChannelId);
    if (delivery != ChannelDelivery::Named)
        m_channel->channel().joined()();
    if (delivery == ChannelDelivery::Signals)
        return 0;
    return m_common->namedSignals().raise(kChannelServiceName, kChannelJoinedSignal);
}

int HostKit::leaveChannel(ChannelDelivery delivery)
{
    // Zeroed first, so listeners no longer find the channel being left.
    m_channel->channel().setChannel(0, 0);
    if (delivery != ChannelDelivery::Named)
        m_channel->channel().left()();
    if (delivery == ChannelDelivery::Signals)
        return 0;
    return m_common->namedSignals().raise(kChannelServiceName, kChannelLeftSignal);
}
