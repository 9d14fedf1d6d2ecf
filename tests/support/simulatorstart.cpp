/*
 * Order matters here: the simulator must be listening before its ports can be passed on, and both
 * addresses must be set before the load.
 */
#include "simulatorstart.h"

#include "ktutility/appdatapath.h"

bool startOnSimulator(glimmerix::backend::BackendSimulator& backend, CardHost& host, const QTemporaryDir& cache,
                      UID_T myUid, QString* error)
{
    if (!cache.isValid()) {
        *error = QStringLiteral("no temporary folder for the cache");
        return false;
    }
    KtUtility::AppDataPath::SetCachePath(cache.path());
    // Port 0 lets the system choose free ports, so the real numbers are read back from the backend
    // once it has started.
    const auto loopback = glimmerix::backend::Endpoint::parse(QStringLiteral("127.0.0.1:0"), error);
    if (!loopback || !backend.start(*loopback, *loopback, error))
        return false;
    host.kit().serviceConnections().setBackend(QStringLiteral("127.0.0.1"), backend.wireEndpoint().port);
    // Read when the component is loaded.
    qputenv("GLIMMERIX_LEVEL_HOST", QByteArray("127.0.0.1:") + QByteArray::number(backend.httpEndpoint().port));
    if (!host.load(myUid)) {
        *error = QStringLiteral("onLoad answered false");
        return false;
    }
    return true;
}
