#pragma once

#include "hostkit/comobject.h"
#include "hostkit/uicreator.h"

#include "hostapi/commonservices.h"

#include <QObject>
#include <QString>

#include <functional>

// The source of the host's ticket actions; components connect to its signal by
// signature ("2ticketAction(int, int, const QString&)").
class HostTicketActions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void raise(int scene, int actionType, const QString& data) { Q_EMIT ticketAction(scene, actionType, data); }

Q_SIGNALS:
    void ticketAction(int scene, int actionType, const QString& data);
};

// "com.zq.commoncomponentlevelservice": the UI creator (uicreator.h), login tickets and
// ticket actions.
class HostComponentLevelService : public ComObject<IZQUICreator, IZQUDBTicket, IZQTicket>
{
public:
    // IZQUICreator
    KivFrameWindow* createFromXml(const QString& layoutPath, const QString& name, QWidget* parent) override
    {
        return m_uiCreator.createFromXml(layoutPath, name, parent);
    }

    // IZQUDBTicket: each request is answered later, from the event loop, with the
    // same cookie and a ticket not handed out before (unless answering is off).
    void requestTicket(std::uint32_t cookie) override;
    sigslot::signal2<std::uint32_t, const std::wstring&>& ticketArrivedSignal() override { return m_ticketArrived; }

    // IZQTicket
    bool connectSignal(const char* signal, QObject* receiver, const char* slot, int type) override;

    HostTicketActions& ticketActions() { return m_actions; }
    // Sees each ticket request with the ticket that will answer it (empty when none will).
    void setTicketObserver(std::function<void(std::uint32_t cookie, const QString& ticket)> observer)
    {
        m_ticketObserver = std::move(observer);
    }
    // Whether requests are answered on their own (on by default).
    void setAnswersTickets(bool answers) { m_answersTickets = answers; }
    // Raises the ticket-arrived signal now, with any cookie and ticket.
    void deliverTicket(std::uint32_t cookie, const QString& ticket) { m_ticketArrived(cookie, ticket.toStdWString()); }
    const HostUiCreator& uiCreator() const { return m_uiCreator; }

private:
    sigslot::signal2<std::uint32_t, const std::wstring&> m_ticketArrived;
    HostTicketActions m_actions;
    HostUiCreator m_uiCreator;
    std::uint32_t m_ticketSerial = 0;
    bool m_answersTickets = true;
    std::function<void(std::uint32_t, const QString&)> m_ticketObserver;
    QObject m_timerContext;
};
