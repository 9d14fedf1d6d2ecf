#pragma once

// Interfaces of the host's common services ("com.zq.commonservice",
// "com.zq.commoncomponentlevelservice", "com.zq.mainframeservice").

#include "hostapi/iunk.h"
#include "ktbase/sigslot.h"

#include <string>

class KivFrameWindow; // the UI framework's frame window (kivfw)
class QObject;
class QString;
class QWidget;

inline constexpr char IZQAuthentication_UUID[] = "IZQAuthentication_UUID";
inline constexpr char IZQDebusHelper_UUID[] = "IZQDebusHelper_UUID";
inline constexpr char IZQDataReport_UUID[] = "IZQDataReport_UUID";
inline constexpr char IZQUICreator_UUID[] = "IZQUICreator_UUID";
inline constexpr char IZQUDBTicket_UUID[] = "IZQUDBTicket_UUID";
inline constexpr char IZQTicket_UUID[] = "IZQTicket_UUID";

class IZQAuthentication : public IUnk
{
public:
    // The logged-in user.
    virtual UID_T getUid() = 0;

    static KTIID iid() { return IZQAuthentication_UUID; }

protected:
    ~IZQAuthentication() = default;
};

// Named signals of host services: when the host raises signalName of serviceName it
// invokes the slot named slotName (no arguments) of receiver.
class IZQDebusHelper : public IUnk
{
public:
    virtual bool subscribe(const char* serviceName, const char* signalName, QObject* receiver,
                           const char* slotName) = 0;
    virtual bool unsubscribe(const char* serviceName, const char* signalName, QObject* receiver,
                             const char* slotName) = 0;

    static KTIID iid() { return IZQDebusHelper_UUID; }

protected:
    ~IZQDebusHelper() = default;
};

class IZQDataReport : public IUnk
{
public:
    // The component sends (1, record, its length, L"ZUB", 30).
    virtual void report(std::uint32_t kind, const void* bytes, std::uint32_t length, const std::wstring& tag,
                        std::uint32_t category) = 0;

    static KTIID iid() { return IZQDataReport_UUID; }

protected:
    ~IZQDataReport() = default;
};

class IZQUICreator : public IUnk
{
public:
    // A frame window built from a layout, or null.
    virtual KivFrameWindow* createFromXml(const QString& layoutPath, const QString& name, QWidget* parent) = 0;

    static KTIID iid() { return IZQUICreator_UUID; }

protected:
    ~IZQUICreator() = default;
};

// Login tickets: each requestTicket is answered later by ticketArrivedSignal with
// the same cookie.
class IZQUDBTicket : public IUnk
{
public:
    virtual void requestTicket(std::uint32_t cookie) = 0;
    // (cookie, ticket)
    virtual sigslot::signal2<std::uint32_t, const std::wstring&>& ticketArrivedSignal() = 0;

    static KTIID iid() { return IZQUDBTicket_UUID; }

protected:
    ~IZQUDBTicket() = default;
};

// Ticket actions: a toolkit signal "ticketAction(int, int, const QString&)",
// connected by signature strings; type is a Qt::ConnectionType, 128 unique.
class IZQTicket : public IUnk
{
public:
    virtual bool connectSignal(const char* signal, QObject* receiver, const char* slot, int type) = 0;

    static KTIID iid() { return IZQTicket_UUID; }

protected:
    ~IZQTicket() = default;
};
