#pragma once

// The reference host: loads the component, offers it the host services and records
// what it does (reports, log lines, opened addresses).

#include "hostkit/componentlibrary.h"
#include "hostkit/hostroot.h"
#include "hostkit/logcollector.h"
#include "hostkit/services.h"

#include "hostapi/componententry.h"
#include "hostapi/comptr.h"

#include <QString>
#include <QStringList>

class HostKit
{
public:
    // The root with every service of the kit registered under its id.
    HostKit();
    ~HostKit();
    HostKit(const HostKit&) = delete;
    HostKit& operator=(const HostKit&) = delete;

    HostRoot& root() { return *m_root; }
    HostMainFrameService& mainFrameService() { return *m_mainFrame; }
    HostCommonService& commonService() { return *m_common; }
    LogCollector& logs() { return m_logs; }
    ComponentLibrary& library() { return m_library; }

    bool loadLibrary(const QString& path);
    // createComInstance("com.zq.entglimmerix") and the component entry interface.
    bool createEntry();
    IKTComponentEntry* entry() const { return m_entry.get(); }
    bool onLoad();
    bool onUnLoad();

    // Addresses the component asked the browser to open; the browser is never started.
    const QStringList& openedUrls() const { return m_openedUrls; }

private:
    comptr<HostRoot> m_root;
    comptr<HostMainFrameService> m_mainFrame;
    comptr<HostCommonService> m_common;
    LogCollector m_logs;
    ComponentLibrary m_library;
    comptr<IKTComponentEntry> m_entry;
    QStringList m_openedUrls;
    int m_openUrlObserver = 0;
};
