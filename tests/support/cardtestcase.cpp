#include "cardtestcase.h"

#include "onaircardmgr.h"

#include "kivfw/kthttpmanager.h"
#include "ktutility/appdatapath.h"

#include <QtTest>

namespace cardtest {

SingerInfo singer(std::uint32_t uid)
{
    SingerInfo info;
    info.uid = uid;
    return info;
}

NobleInfo noble(std::uint32_t uid, bool medals)
{
    NobleInfo info;
    info.uid = uid;
    if (medals)
        info.medals = {16};
    return info;
}

} // namespace cardtest

void CardTestCase::initTestCase()
{
    QVERIFY(m_cache.isValid());
    KtUtility::AppDataPath::SetCachePath(m_cache.path());
    QVERIFY(m_host.load(cardtest::kMyUid));
    QVERIFY(mgr());
}

void CardTestCase::init()
{
    m_host.kit().commonService().setUid(cardtest::kMyUid);
    m_host.enter();
    QVERIFY(mgr()->isInChannel());
    QVERIFY(client());
    m_host.clearSent();
    m_host.clearLogs();
}

void CardTestCase::cleanup()
{
    m_host.leave();
}

void CardTestCase::cleanupTestCase()
{
    // What the component asked of HTTP (the level data of the logged-in user, photos) has
    // ended: a request still open when the application object goes leaves Qt's HTTP
    // objects behind.
    QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
    m_host.unload();
}
