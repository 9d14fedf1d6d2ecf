/*
 * Issues made-up tickets and connects receivers to the actions object. The observer hears of a
 * request at once, the component only from the event loop, after requestTicket has returned.
 */
#include "hostkit/componentlevelservice.h"

#include <QTimer>

void HostComponentLevelService::requestTicket(std::uint32_t cookie)
{
    // With answers off, the observer gets a null ticket and no arrival follows.
    if (!m_answersTickets) {
        if (m_ticketObserver)
            m_ticketObserver(cookie, QString());
        return;
    }
    const QString text = QStringLiteral("ST-%1-hostkit").arg(++m_ticketSerial);
    const std::wstring ticket = text.toStdWString();
    if (m_ticketObserver)
        m_ticketObserver(cookie, text);
    QTimer::singleShot(0, &m_timerContext, [this, cookie, ticket] { m_ticketArrived(cookie, ticket); });
}

bool HostComponentLevelService::connectSignal(const char* signal, QObject* receiver, const char* slot, int type)
{
    if (!signal || !receiver || !slot)
        return false;
    return static_cast<bool>(
        QObject::connect(&m_actions, signal, receiver, slot, static_cast<Qt::ConnectionType>(type)));
}
