#pragma once

// The fixture of the card tests over loopback: the cache path in a fresh folder, the
// backend simulator on loopback ports, the kit's service connections and the
// component's level service pointed at it, and the component loaded once per program
// for cardtest::kMyUid. Each program enters and leaves the channel in its own init()
// and cleanup().

#include "cardhost.h"
#include "cardtestcase.h"

#include "glimmerixbackend/backendsimulator.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

class CGlimmerixProtocol;
class OnAirCardMgr;

class SimulatorCardTestCase : public QObject
{
    Q_OBJECT

protected:
    glimmerix::backend::BackendSimulator m_backend;
    CardHost m_host;
    QTemporaryDir m_cache;

    OnAirCardMgr* mgr() { return m_host.cardMgr(); }
    CGlimmerixProtocol* client() { return m_host.protocol(); }
    // Enters the channel and waits until both service connections are ready.
    void enterWithConnections();
    // Stores a singer record with these photos (each shown) and queues them, as a hover does.
    void queueSingerPhotos(std::uint32_t uid, const QStringList& urls);
    // Every entry of a folder, hidden ones and links included.
    static QStringList entriesOf(const QString& folder);

    // A fixture that sets settings before the load calls these from its own slots of the
    // same names.
protected Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
};
