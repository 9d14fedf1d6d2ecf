#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>

class QObject;

// Named signals of the host's services ("ChannelService" / "channelBeenJoined"): a
// subscriber names a slot without arguments, which raise() invokes by name.
class NamedSignalHub
{
public:
    // False for a null argument or a receiver without such a slot (or invokable).
    // Subscribing the same four values again keeps a single subscription.
    bool subscribe(const char* serviceName, const char* signalName, QObject* receiver, const char* slotName);
    // False when there was no such subscription.
    bool unsubscribe(const char* serviceName, const char* signalName, QObject* receiver, const char* slotName);

    // Invokes every live subscriber's slot in subscription order; answers how many
    // were invoked. A slot may subscribe or unsubscribe while this runs.
    int raise(const QByteArray& serviceName, const QByteArray& signalName);

private:
    struct Subscription
    {
        QByteArray service;
        QByteArray signal;
        QPointer<QObject> receiver;
        QObject* receiverKey = nullptr; // identity even after the receiver is gone
        QByteArray slot;
    };

    QList<Subscription> m_subscriptions;
};
