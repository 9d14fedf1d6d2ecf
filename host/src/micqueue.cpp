/*
 * Connects receivers to the queue's signals by their string signatures, refusing null arguments.
 */
#include "hostkit/micqueue.h"

bool HostMicQueue::connectTo(const char* signal, QObject* receiver, const char* slot, int type)
{
    if (!signal || !receiver || !slot)
        return false;
    return static_cast<bool>(QObject::connect(this, signal, receiver, slot, static_cast<Qt::ConnectionType>(type)));
}

bool HostMicQueue::disconnectFrom(const char* signal, QObject* receiver, const char* slot)
{
    // The slot may be null: Qt then disconnects the receiver's slots for that signal.
    if (!signal || !receiver)
        return false;
    return QObject::disconnect(this, signal, receiver, slot);
}
