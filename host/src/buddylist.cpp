/*
 * Answers user info requests from a table the host fills. A known user is answered for each
 * request; an unknown one waits, once however often requested, until setUserInfo supplies the
 * values.
 */
#include "hostkit/buddylist.h"

#include <QTimer>

std::wstring HostPropBag::getString(const std::wstring& name)
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? std::wstring() : found->second;
}

void HostBuddyList::requestUserInfo(UID_T uid, std::uint32_t)
{
    m_requests.append(uid);
    if (m_requestObserver)
        m_requestObserver(uid);
    if (m_known.contains(uid))
        answerLater(uid);
    else if (!m_waiting.contains(uid))
        m_waiting.append(uid);
}

void HostBuddyList::setUserInfo(UID_T uid, const std::map<std::wstring, std::wstring>& values)
{
    m_known.insert(uid, values);
    if (m_waiting.removeAll(uid) > 0)
        answerLater(uid);
}

void HostBuddyList::deliverUserInfo(UID_T uid)
{
    comptr<IPropBagWrapper> bag(new HostPropBag(m_known.value(uid)));
    m_userInfo(uid, bag);
}

void HostBuddyList::answerLater(UID_T uid)
{
    // The zero timer lets the requester return first; the values are read when it fires.
    QTimer::singleShot(0, &m_timerContext, [this, uid] { deliverUserInfo(uid); });
}
