#pragma once

// The reference host: loads the component, offers it the host services and records
// what it does (reports, log lines, opened addresses, frames, repaints).

#include "hostkit/buddylist.h"
#include "hostkit/channelservice.h"
#include "hostkit/componentlevelservice.h"
#include "hostkit/componentlibrary.h"
#include "hostkit/hostroot.h"
#include "hostkit/logcollector.h"
#include "hostkit/rowpainter.h"
#include "hostkit/serviceconnection.h"
#include "hostkit/services.h"

#include "hostapi/componententry.h"
#include "hostapi/comptr.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// How a channel change reaches the component: the channel information's joined/left
// signals, the named signals "channelBeenJoined"/"channelBeenLeft" of
// "ChannelService", or both (signals first).
enum class ChannelDelivery { Signals, Named, Both };

class HostKit
{
public:
    static constexpr char kChannelServiceName[] = "ChannelService";
    static constexpr char kChannelJoinedSignal[] = "channelBeenJoined";
    static constexpr char kChannelLeftSignal[] = "channelBeenLeft";

    // The host kit's release ("1.0.0").
    static QString version();

    // The root with every service of the kit registered under its id.
    HostKit();
    ~HostKit();
    HostKit(const HostKit&) = delete;
    HostKit& operator=(const HostKit&) = delete;

    HostRoot& root() { return *m_root; }
    HostMainFrameService& mainFrameService() { return *m_mainFrame; }
    HostCommonService& commonService() { return *m_common; }
    HostChannelService& channelService() { return *m_channel; }
    HostBuddyList& buddyList() { return *m_buddies; }
    HostComponentLevelService& componentLevelService() { return *m_componentLevel; }
    ServiceConnectionHub& serviceConnections() { return *m_connections; }
    HostRowPainter& painter() { return m_painter; }
    LogCollector& logs() { return m_logs; }
    ComponentLibrary& library() { return m_library; }

    bool loadLibrary(const QString& path);
    // createComInstance("com.zq.entglimmerix") and the component entry interface.
    bool createEntry();
    IKTComponentEntry* entry() const { return m_entry.get(); }
    bool onLoad();
    bool onUnLoad();

    // Sets the channel and tells the component. Answers how many receivers heard
    // it by name (0 when delivered by the signals only).
    int enterChannel(std::uint32_t channelId, std::uint32_t subChannelId, ChannelDelivery delivery);
    int leaveChannel(ChannelDelivery delivery);

    // The host's shut-down phase, once the component is unloaded: the framework's
    // services that own threads (the HTTP manager and its network thread, the log
    // file's writer) stop here, before the application object goes. Every program of
    // the kit calls it last.
    static void shutdownFramework();

    // Addresses the component asked the browser to open (accepted ones). The kit never
    // starts a browser: a host that shows pages does so from the observer below.
    const QStringList& openedUrls() const { return m_openedUrls; }
    // Sees every address as it is opened (accepted or refused by the address check).
    void setOpenUrlObserver(std::function<void(const QString& url, bool accepted)> observer)
    {
        m_openUrlCallback = std::move(observer);
    }

private:
    comptr<HostRoot> m_root;
    comptr<HostMainFrameService> m_mainFrame;
    comptr<HostCommonService> m_common;
    comptr<HostChannelService> m_channel;
    comptr<HostBuddyList> m_buddies;
    comptr<HostComponentLevelService> m_componentLevel;
    std::shared_ptr<ServiceConnectionHub> m_connections;
    HostRowPainter m_painter;
    LogCollector m_logs;
    ComponentLibrary m_library;
    comptr<IKTComponentEntry> m_entry;
    QStringList m_openedUrls;
    std::function<void(const QString&, bool)> m_openUrlCallback;
    int m_openUrlObserver = 0;
};
