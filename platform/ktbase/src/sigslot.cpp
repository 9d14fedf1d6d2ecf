/*
 * Keeps the receiver's side of signal connections: the set of senders to leave on destruction.
 */
#include "ktbase/sigslot.h"

namespace sigslot {

has_slots::has_slots(const has_slots&)
{
}

has_slots& has_slots::operator=(const has_slots&)
{
    return *this;
}

has_slots::~has_slots()
{
    disconnect_all();
}

void has_slots::disconnect_all()
{
    std::set<detail::signal_base*> senders;
    // Emptied first, so that a sender calling signal_disconnect() meanwhile does not alter the set
    // being iterated.
    senders.swap(m_senders);
    for (detail::signal_base* sender : senders)
        sender->slot_disconnect(this);
}

void has_slots::signal_connect(detail::signal_base* sender)
{
    m_senders.insert(sender);
}

void has_slots::signal_disconnect(detail::signal_base* sender)
{
    m_senders.erase(sender);
}

} // namespace sigslot
