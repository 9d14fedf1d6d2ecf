#pragma once

// The component linked in and loaded on the host kit's root, as the host would load
// it, with what the white-box card tests look at.

#include "hostkit/hostkit.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class CGlimmerixProtocol;
class EntryApi;
class KivFrameWindow;
class OnAirCardMgr;

class CardHost
{
public:
    struct Sent
    {
        std::uint32_t appId = 0;
        std::uint32_t maxType = 0;
        std::uint32_t minType = 0;
        std::string body;
    };

    CardHost();
    ~CardHost();

    HostKit& kit() { return m_kit; }
    HostChannelService& channel() { return m_kit.channelService(); }

    bool load(UID_T myUid);
    void unload();
    void enter(std::uint32_t channelId = 880001);
    void leave();

    OnAirCardMgr* cardMgr() const;
    CGlimmerixProtocol* protocol() const;
    EntryApi* entry() const;

    // The card frame while a card is built (shown or not), else null.
    KivFrameWindow* cardFrame() const;
    // The card frame while one is shown, else null.
    KivFrameWindow* shownCard() const;
    // Closes an open card as a sub-channel change does, and lets its frame go.
    void closeCard();

    // Every frame the component handed to a service connection since the last clear.
    const std::vector<Sent>& sent() const { return m_sent; }
    int sentCount(std::uint32_t maxType, std::uint32_t minType) const;
    void clearSent() { m_sent.clear(); }

    int logCount(const QString& tag, const QString& text = QString()) const { return m_kit.logs().count(tag, text); }
    int logCountStartingWith(const QString& tag, const QString& prefix) const;
    int moduleLogCount(const QString& module) const;
    void clearLogs() { m_kit.logs().clear(); }

    // A user row with a blob of these key/value pairs (none: no blob).
    void addUser(UID_T uid, const QString& nick, const std::map<std::uint16_t, std::string>& props);

private:
    mutable HostKit m_kit; // its accessors are not const
    std::vector<Sent> m_sent;
};
