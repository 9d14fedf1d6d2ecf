/*
 * Puts six host interfaces on one reference-counted object, so a reference held through one of
 * them keeps the whole service alive. Most calls pass straight to a model, directory, queue or
 * registry held by value, and little state is kept here beyond the window. Host code changes those
 * same members through the plain accessors, so a component's next query sees the new state.
 */
#pragma once

#include "hostkit/channelmodel.h"
#include "hostkit/comobject.h"
#include "hostkit/indicatorregistry.h"
#include "hostkit/micqueue.h"
#include "hostkit/userdirectory.h"

#include "hostapi/channelservices.h"

#include <QPointer>

class QWidget;

// "com.zq.channelservice": channel information, the user list, the mic queue, the
// badge registries and the channel window.
class HostChannelService : public ComObject<IZQChannelInfomation, IZQChannelMaiXuList, IZQChannelUserList, IZQOnAirCard,
                                            IZQChannelIndicator, IZQChannelWindow>
{
public:
    HostChannelService();
    ~HostChannelService() override;

    // IZQChannelInfomation
    std::uint32_t getChannelId() override { return m_channel.channelId(); }
    // Hands out the channel model's own signal by reference, so a component's connection ends up
    // on the object that raises it.
    sigslot::signal1<std::uint32_t>& subChannelChangedSignal() override { return m_channel.subChannelChanged(); }
    sigslot::signal0<>& joinedSignal() override { return m_channel.joined(); }
    sigslot::signal0<>& leftSignal() override { return m_channel.left(); }

    // IZQChannelMaiXuList
    bool connectSignal(const char* signal, QObject* receiver, const char* slot, int type) override;
    bool disconnectSignal(const char* signal, QObject* receiver, const char* slot) override;
    // Answers 0 until a holder is set. The holder and the user list are set separately, so the
    // holder need not be in the list.
    UID_T getCurrentMaiUid() override { return m_micQueue.holder(); }
    // Replaces whatever out held; later queue changes do not reach the caller's list.
    void getMaixuList(QList<UID_T>& out) override { out = m_micQueue.users(); }

    // IZQChannelUserList
    bool getUser(IZQChannelUser** out, UID_T uid) override { return m_users.getUser(out, uid); }

    // IZQOnAirCard
    void addHandler(ITreeIndicatorHandler* handler) override { m_indicators.addOnAirHandler(handler); }
    void removeHandler(ITreeIndicatorHandler* handler) override { m_indicators.removeOnAirHandler(handler); }

    // IZQChannelIndicator
    void addMaixuHandler(ITreeIndicatorHandler* handler) override { m_indicators.addMaixuHandler(handler); }
    void removeMaixuHandler(ITreeIndicatorHandler* handler) override { m_indicators.removeMaixuHandler(handler); }
    void addUserListHandler(std::uint32_t key, ITreeIndicatorHandler* handler) override
    {
        m_indicators.addUserListHandler(key, handler);
    }
    // Takes the key alone, because this view files its handlers by key and not by pointer as the
    // other two do.
    void removeUserListHandler(std::uint32_t key) override { m_indicators.removeUserListHandler(key); }

    // IZQChannelWindow: a plain widget, made on first use (needs a QApplication),
    // unless a host window was set.
    QWidget* getWidget() override;
    // The host's own channel window (not owned); the plain widget is not made then.
    void setWindow(QWidget* window);

    // These references point into the service and are valid only while it lives.
    HostChannelModel& channel() { return m_channel; }
    HostUserDirectory& users() { return m_users; }
    HostMicQueue& micQueue() { return m_micQueue; }
    HostIndicatorRegistry& indicators() { return m_indicators; }

private:
    HostChannelModel m_channel;
    HostUserDirectory m_users;
    HostMicQueue m_micQueue;
    HostIndicatorRegistry m_indicators;
    // Turns null by itself if the widget is destroyed elsewhere, for instance by its Qt parent.
    QPointer<QWidget> m_window;
    bool m_ownsWindow = false;
};
