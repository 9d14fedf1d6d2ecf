#pragma once

// Interfaces of the host's channel service ("com.zq.channelservice").

#include "hostapi/iunk.h"
#include "ktbase/sigslot.h"

#include <QList>

#include <string>

class ITreeIndicatorHandler;
class QObject;
class QWidget;

inline constexpr char IZQChannelInfomation_UUID[] = "IZQChannelInfomation_UUID";
inline constexpr char IZQChannelMaiXuList_UUID[] = "IZQChannelMaiXuList_UUID";
inline constexpr char IZQChannelUserList_UUID[] = "IZQChannelUserList_UUID";
inline constexpr char IZQChannelUser_UUID[] = "IZQChannelUser_UUID";
inline constexpr char IZQOnAirCard_UUID[] = "IZQOnAirCard_UUID";
inline constexpr char IZQChannelIndicator_UUID[] = "IZQChannelIndicator_UUID";
inline constexpr char IZQChannelWindow_UUID[] = "IZQChannelWindow_UUID";

class IZQChannelInfomation : public IUnk
{
public:
    // The current channel; 0 outside a channel.
    virtual std::uint32_t getChannelId() = 0;
    // (sub-channel id)
    virtual sigslot::signal1<std::uint32_t>& subChannelChangedSignal() = 0;
    virtual sigslot::signal0<>& joinedSignal() = 0;
    virtual sigslot::signal0<>& leftSignal() = 0;

    static KTIID iid() { return IZQChannelInfomation_UUID; }

protected:
    ~IZQChannelInfomation() = default;
};

// The mic queue. Its signals are toolkit signals, connected by signature strings
// ("2maixuAdd(...)" to "1onMaixuAdd(...)"); type is a Qt::ConnectionType, 128 unique.
class IZQChannelMaiXuList : public IUnk
{
public:
    virtual bool connectSignal(const char* signal, QObject* receiver, const char* slot, int type) = 0;
    virtual bool disconnectSignal(const char* signal, QObject* receiver, const char* slot) = 0;
    // The user holding the mic; 0 when nobody does.
    virtual UID_T getCurrentMaiUid() = 0;
    virtual void getMaixuList(QList<UID_T>& out) = 0;

    static KTIID iid() { return IZQChannelMaiXuList_UUID; }

protected:
    ~IZQChannelMaiXuList() = default;
};

// One row of the channel user list. Property ids come from the name registry
// (insert_name_id).
class IZQChannelUser : public IUnk
{
public:
    virtual bool hasProperty(std::uint16_t id) = 0;
    virtual std::wstring getStringProperty(std::uint16_t id) = 0;
    // The blob's bytes, valid while the row is held; null (and *length 0) when absent.
    virtual const char* getBlobProperty(std::uint16_t id, std::uint32_t* length) = 0;

    static KTIID iid() { return IZQChannelUser_UUID; }

protected:
    ~IZQChannelUser() = default;
};

class IZQChannelUserList : public IUnk
{
public:
    // *out holds a new reference to the user's row, or null when the user is not listed.
    virtual bool getUser(IZQChannelUser** out, UID_T uid) = 0;

    static KTIID iid() { return IZQChannelUserList_UUID; }

protected:
    ~IZQChannelUserList() = default;
};

// Badges on the card of the user on the mic.
class IZQOnAirCard : public IUnk
{
public:
    virtual void addHandler(ITreeIndicatorHandler* handler) = 0;
    virtual void removeHandler(ITreeIndicatorHandler* handler) = 0;

    static KTIID iid() { return IZQOnAirCard_UUID; }

protected:
    ~IZQOnAirCard() = default;
};

// Badges in the mic queue and, by key, in the channel user tree.
class IZQChannelIndicator : public IUnk
{
public:
    virtual void addMaixuHandler(ITreeIndicatorHandler* handler) = 0;
    virtual void removeMaixuHandler(ITreeIndicatorHandler* handler) = 0;
    virtual void addUserListHandler(std::uint32_t key, ITreeIndicatorHandler* handler) = 0;
    virtual void removeUserListHandler(std::uint32_t key) = 0;

    static KTIID iid() { return IZQChannelIndicator_UUID; }

protected:
    ~IZQChannelIndicator() = default;
};

class IZQChannelWindow : public IUnk
{
public:
    virtual QWidget* getWidget() = 0;

    static KTIID iid() { return IZQChannelWindow_UUID; }

protected:
    ~IZQChannelWindow() = default;
};
