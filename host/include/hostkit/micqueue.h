#pragma once

#include "hostapi/iunk.h"

#include <QList>
#include <QObject>

// The mic queue: its users in order and the one holding the mic. Components connect
// to its signals by signature strings ("2maixuAdd(QList<UID_T>)").
class HostMicQueue : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<UID_T>& users() const { return m_users; }
    UID_T holder() const { return m_holder; }
    void setUsers(const QList<UID_T>& users) { m_users = users; }
    void setHolder(UID_T uid) { m_holder = uid; }

    // connectSignal / disconnectSignal of the host interface; type is a
    // Qt::ConnectionType (128 unique). False when Qt refuses the connection.
    bool connectTo(const char* signal, QObject* receiver, const char* slot, int type);
    bool disconnectFrom(const char* signal, QObject* receiver, const char* slot);

    // Raises the signals with the current state.
    void raiseRemoveAll() { Q_EMIT maixuRemoveAll(); }
    void raiseAdd() { Q_EMIT maixuAdd(m_users); }
    void raiseMaiTurn(quint32 seconds) { Q_EMIT maixuMaiTurn(m_holder, seconds); }

Q_SIGNALS:
    void maixuMaiTurn(UID_T uid, quint32 seconds);
    void maixuAdd(QList<UID_T> uids);
    void maixuRemoveAll();

private:
    QList<UID_T> m_users;
    UID_T m_holder = 0;
};
