#pragma once

#include "cardhost.h"

#include "glimmerixbackend/backendsimulator.h"

#include <QString>
#include <QTemporaryDir>

// What the card tests over loopback start from: the cache path in a fresh folder, the
// backend simulator on loopback ports, the kit's service connections and the
// component's level service pointed at it, and the component loaded for myUid.
bool startOnSimulator(glimmerix::backend::BackendSimulator& backend, CardHost& host, const QTemporaryDir& cache,
                      UID_T myUid, QString* error);
