/*
 * Delivers signals addressed by a service name and a signal name to slots also given by name.
 * subscribe checks that the slot exists and stores the pairing; raise walks the matching pairings
 * and calls the slots directly, so they have finished when it returns. Slots may subscribe and
 * unsubscribe while a raise is running.
 */
#include "hostkit/namedsignals.h"

#include <QMetaObject>

#include <QObject>
#include <algorithm>

namespace {

bool hasInvokable(const QObject* receiver, const char* slotName)
{
    // Slots take no arguments: the name onJoined is looked up as onJoined().
    const QByteArray signature = QByteArray(slotName) + "()";
    return receiver->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature.constData())) >= 0;
}

} // namespace

bool NamedSignalHub::subscribe(const char* serviceName, const char* signalName, QObject* receiver, const char* slotName)
{
    if (!serviceName || !signalName || !receiver || !slotName || !hasInvokable(receiver, slotName))
        return false;
    // Subscribing twice succeeds without a second entry, so one raise calls the slot once and one
    // unsubscribe is enough.
    for (const Subscription& s : std::as_const(m_subscriptions))
        if (s.receiverKey == receiver && s.service == serviceName && s.signal == signalName && s.slot == slotName)
            return true;
    // The receiver is stored twice: as a plain key for comparing and as a guarded pointer that
    // turns null when the object dies.
    m_subscriptions.append(Subscription{serviceName, signalName, receiver, receiver, slotName});
    return true;
}

bool NamedSignalHub::unsubscribe(const char* serviceName, const char* signalName, QObject* receiver,
                                 const char* slotName)
{
    if (!serviceName || !signalName || !receiver || !slotName)
        return false;
    for (auto it = m_subscriptions.begin(); it != m_subscriptions.end(); ++it) {
        if (it->receiverKey == receiver && it->service == serviceName && it->signal == signalName
            && it->slot == slotName) {
            m_subscriptions.erase(it);
            return true;
        }
    }
    return false;
}

int NamedSignalHub::raise(const QByteArray& serviceName, const QByteArray& signalName)
{
    // A snapshot: slots may change the subscriptions; one removed meanwhile is skipped.
    const QList<Subscription> snapshot = m_subscriptions;
    int invoked = 0;
    for (const Subscription& s : snapshot) {
        if (s.service != serviceName || s.signal != signalName || !s.receiver)
            continue;
        // Asked anew before each call, because the slot just run may have unsubscribed this one. A
        // subscription added meanwhile is not in the snapshot and waits for the next raise.
        const bool stillSubscribed =
            std::any_of(m_subscriptions.cbegin(), m_subscriptions.cend(), [&](const Subscription& current) {
                return current.receiverKey == s.receiverKey && current.service == s.service
                    && current.signal == s.signal && current.slot == s.slot;
            });
        if (!stillSubscribed || !s.receiver)
            continue;
        // Only calls that Qt could make are counted.
        if (QMetaObject::invokeMethod(s.receiver.data(), s.slot.constData(), Qt::DirectConnection))
            ++invoked;
    }
    return invoked;
}
