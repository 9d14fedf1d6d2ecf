// How the card data reads what servers send, at the edges: the component linked in,
// the host kit's services and the backend simulator over loopback.
#include "glimmerixtestmain.h"

#include "cardhost.h"
#include "simulatorstart.h"

#include "GlimmerixProtocol.h"
#include "modulemgr.h"
#include "onaircardmgr.h"

#include "glimmerixbackend/backendsimulator.h"
#include "protocol/answer/answers.h"

#include <QTemporaryDir>

#include <time.h>

using glimmerix::backend::BackendSimulator;

namespace {

// Clocks go from 02:00 to 03:00 on the last Sunday of March (a POSIX rule: no zone
// database needed), for as long as the object lives.
class DaylightSavingZone
{
public:
    DaylightSavingZone() : m_had(qEnvironmentVariableIsSet("TZ")), m_zone(qgetenv("TZ"))
    {
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }
    ~DaylightSavingZone()
    {
        if (m_had)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_zone;
};

} // namespace

class TestCardReaders : public QObject
{
    Q_OBJECT

private:
    BackendSimulator m_backend;
    CardHost m_host;
    QTemporaryDir m_cache;

    OnAirCardMgr* mgr() { return m_host.cardMgr(); }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startOnSimulator(m_backend, m_host, m_cache, 10006, &error), qPrintable(error));
    }

    void init()
    {
        m_host.enter();
        QVERIFY(m_host.protocol());
        m_host.clearLogs();
    }

    void cleanup() { m_host.leave(); }

    void cleanupTestCase() { m_host.unload(); }

    // The noble end date is a local date and time; one that a daylight-saving change
    // skips is the time the clock shows after the change, not lost.
    void nobleEndDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // empty: no date
        QTest::newRow("winter time") << "2015-03-09 08:00:00" << "2015-03-09T07:00:00Z";
        QTest::newRow("summer time") << "2015-07-01 12:00:00" << "2015-07-01T10:00:00Z";
        QTest::newRow("skipped hour") << "2015-03-29 02:30:00" << "2015-03-29T01:30:00Z";
        QTest::newRow("date alone") << "2015-03-29" << "";
        QTest::newRow("hour 25") << "2015-03-09 25:00:00" << "";
    }

    void nobleEndDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const DaylightSavingZone zone;
        sox::tagResNobleInfo info;
        info.uid = 88;
        info.props = {{25, text.toStdString()}};
        m_host.protocol()->onConnectionDataArrived(m_host.protocol()->appIdConnId(),
                                                   sox::answer::envelope(32, 3, sox::answer::nobleInfoAnswerBody(info)));
        QVERIFY(mgr()->hasNobleInfo(88));
        const QDateTime date = mgr()->nobleInfo(88).expireDate;
        QCOMPARE(date.isValid(), !utc.isEmpty());
        if (!utc.isEmpty())
            QCOMPARE(date.toUTC().toString(Qt::ISODate), utc);
    }

    // A level reply of 15 MiB is still logged, as its first 4096 characters and its
    // length, not as one line of 15 MiB.
    void longLevelReplyIsLoggedCapped()
    {
        constexpr UID_T user = 77001;
        const QByteArray body = QByteArray("{\"result\":\"0\",") + QByteArray(15 * 1024 * 1024, 'x');
        m_backend.data().setLevelReply(user, body);
        QCOMPARE(ModuleMgr::instance()->getImid(user), 0);
        QList<KtLog::LogLine> lines;
        QTRY_VERIFY_WITH_TIMEOUT(
            (lines = m_host.kit().logs().withTag(QStringLiteral("EntProtocol::onRspGlimmerixData")), !lines.isEmpty()),
            10000);
        m_backend.data().setLevelReply(user, QByteArray());
        QCOMPARE(lines.size(), 1);
        const QString text = lines.first().text;
        const QString start = QStringLiteral("http response str = ");
        QCOMPARE(text.left(start.size() + 14), start + QStringLiteral("{\"result\":\"0\","));
        QCOMPARE(text.mid(start.size() + 4096), QStringLiteral(" ... (%1 characters in all)").arg(body.size()));
    }
};

GLIMMERIX_TEST_MAIN(TestCardReaders)
#include "tst_card_readers.moc"
