#include "simulatorcardtestcase.h"

#include "GlimmerixProtocol.h"
#include "onaircardmgr.h"

#include "hostkit/backendaddress.h"
#include "kivfw/kthttpmanager.h"
#include "ktutility/appdatapath.h"

#include <QtTest>

void SimulatorCardTestCase::enterWithConnections()
{
    m_host.enter();
    QVERIFY(client());
    QTRY_VERIFY(client()->appIdConnId() != CGlimmerixProtocol::kNoConnection
                && client()->appIdEntConnId() != CGlimmerixProtocol::kNoConnection);
}

void SimulatorCardTestCase::queueSingerPhotos(std::uint32_t uid, const QStringList& urls)
{
    SingerInfo record;
    record.uid = uid;
    record.maxPicCount = int(urls.size());
    for (const QString& url : urls)
        record.photos.append(PhotoItem{url.toStdString(), std::string()});
    mgr()->OnResSingerInfo(record);
    QVERIFY(mgr()->querySingerInfo(uid));
}

QStringList SimulatorCardTestCase::entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void SimulatorCardTestCase::initTestCase()
{
    QVERIFY(m_cache.isValid());
    KtUtility::AppDataPath::SetCachePath(m_cache.path());
    QString error;
    const auto loopback = glimmerix::backend::Endpoint::parse(QStringLiteral("127.0.0.1:0"), &error);
    QVERIFY2(loopback && m_backend.start(*loopback, *loopback, &error), qPrintable(error));
    QVERIFY2(m_backend.startTls(*loopback, &error), qPrintable(error));
    QVERIFY2(backendaddress::trustCertificates(glimmerix::backend::BackendSimulator::tlsCertificateFile(), &error),
             qPrintable(error));
    m_host.kit().serviceConnections().setBackend(QStringLiteral("127.0.0.1"), m_backend.wireEndpoint().port);
    // Read when the component is loaded; the level service is an https one.
    qputenv("GLIMMERIX_LEVEL_HOST", QByteArray("127.0.0.1:") + QByteArray::number(m_backend.httpsEndpoint().port));
    QVERIFY(m_host.load(cardtest::kMyUid));
    // The load asks the level service about the own user; that reply is in before any
    // test function, which then sees only the replies it asked for.
    QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
}

void SimulatorCardTestCase::cleanupTestCase()
{
    // What the component asked of HTTP has ended: a request still open when the
    // application object goes leaves Qt's HTTP objects behind.
    QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
    m_host.unload();
}
