#pragma once

#include <memory>

class EventLog;
class HostKit;
class KitSignals;

// Turns what the kit observes into events: log lines, frames sent and received,
// connection changes, HTTP requests, opened pages, data reports, repaint requests,
// buddy and ticket requests. While it lives the kit keeps no log lines of its own (they
// are events); it detaches its observers when destroyed.
class KitEventBridge
{
public:
    KitEventBridge(HostKit& kit, EventLog& log);
    ~KitEventBridge();
    KitEventBridge(const KitEventBridge&) = delete;
    KitEventBridge& operator=(const KitEventBridge&) = delete;

private:
    HostKit& m_kit;
    std::unique_ptr<KitSignals> m_signals;
};
