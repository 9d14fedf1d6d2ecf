/*
 * Runs the component on a host kit and lets tests look at what it sends, logs and shows. An
 * observer set in the constructor turns each frame sent into an entry of m_sent; load hands the
 * kit's root to the component's entry, and enter and leave drive the kit's channel. The
 * component's objects are looked up again on each call, so the getters follow loading and
 * unloading instead of keeping old pointers.
 */
#include "cardhost.h"

#include "GlimmerixProtocol.h"
#include "entryapi.h"
#include "glimmerixwindow.h"
#include "glimmerixwndmanager.h"
#include "modulemgr.h"
#include "onaircardmgr.h"

#include "protocol/envelope.h"

#include "kivfw/kivframewindow.h"

#include <QCoreApplication>
#include <QEvent>

extern "C" KTRESULT createComInstance(const char* componentId, IUnk* outer, void** out);

CardHost::CardHost()
{
    // The observer captures this, so the CardHost must stay at one address while the kit can call
    // it.
    m_kit.serviceConnections().setSentObserver([this](const ServiceConnectionHub::SentFrame& frame) {
        Sent sent;
        sent.appId = frame.appId;
        // A frame that cannot be unpacked is still recorded with its app id, its types left at
        // zero and its body empty, so it counts in sent().
        try {
            sox::PServicePacket packet;
            packet.unpack(frame.bytes);
            sent.maxType = packet.maxType;
            sent.minType = packet.minType;
            sent.body = packet.body();
        } catch (const sox::UnpackError&) {
        }
        m_sent.push_back(sent);
    });
}

CardHost::~CardHost()
{
    // Members are destroyed after this body, so the component still has the kit and m_sent while
    // it unloads.
    unload();
}

EntryApi* CardHost::entry() const
{
    void* out = nullptr;
    if (createComInstance(kEntGlimmerixComponentId, nullptr, &out) != KT_S_OK)
        return nullptr;
    // The void pointer has to go back to the interface type first; a direct cast to EntryApi would
    // skip any address adjustment between the two.
    return static_cast<EntryApi*>(static_cast<IEntGlimmerix*>(out));
}

bool CardHost::load(UID_T myUid)
{
    // Set before onLoad, so the user is already known when the component starts.
    m_kit.commonService().setUid(myUid);
    return entry()->onLoad(&m_kit.root(), 0);
}

void CardHost::unload()
{
    // Without a ModuleMgr there is nothing to unload, which lets the destructor run for a host
    // that was never loaded.
    if (ModuleMgr::instance())
        entry()->onUnLoad(0);
}

void CardHost::enter(std::uint32_t channelId)
{
    m_kit.enterChannel(channelId, channelId, ChannelDelivery::Both);
}

void CardHost::leave()
{
    m_kit.leaveChannel(ChannelDelivery::Both);
}

OnAirCardMgr* CardHost::cardMgr() const
{
    return ModuleMgr::instance() ? ModuleMgr::instance()->getOnAirCardMgr() : nullptr;
}

CGlimmerixProtocol* CardHost::protocol() const
{
    return CGlimmerixProtocol::instance();
}

int CardHost::sentCount(std::uint32_t maxType, std::uint32_t minType) const
{
    int count = 0;
    for (const Sent& sent : m_sent)
        count += sent.maxType == maxType && sent.minType == minType ? 1 : 0;
    return count;
}

int CardHost::logCountStartingWith(const QString& tag, const QString& prefix) const
{
    int count = 0;
    for (const auto& line : m_kit.logs().lines())
        count += line.tag == tag && line.text.startsWith(prefix) ? 1 : 0;
    return count;
}

int CardHost::moduleLogCount(const QString& module) const
{
    int count = 0;
    for (const auto& line : m_kit.logs().lines())
        count += line.module == module ? 1 : 0;
    return count;
}

void CardHost::addUser(UID_T uid, const QString& nick, const std::map<std::uint16_t, std::string>& props)
{
    m_kit.channelService().users().addUser(uid, nick, props);
}

KivFrameWindow* CardHost::cardFrame() const
{
    const OnAirCardMgr* mgr = cardMgr();
    GlimmerixWndManager* manager = mgr ? mgr->windowManager() : nullptr;
    return manager && manager->window() ? manager->window()->frame() : nullptr;
}

KivFrameWindow* CardHost::shownCard() const
{
    KivFrameWindow* frame = cardFrame();
    return frame && frame->isVisible() ? frame : nullptr;
}

void CardHost::closeCard()
{
    if (OnAirCardMgr* mgr = cardMgr()) {
        if (GlimmerixWndManager* manager = mgr->windowManager())
            manager->onWindowClose();
    }
    // Deferred deletes otherwise wait for an event loop. The null receiver means those of all
    // objects are carried out, not just the frame's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
