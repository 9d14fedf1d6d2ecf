// Whole card flows: the component linked in, the host kit's services and service
// connections, and the backend simulator over loopback.

#include "cardhost.h"
#include "glimmerixtestmain.h"
#include "simulatorcardtestcase.h"

#include "GlimmerixProtocol.h"
#include "onaircardmgr.h"

#include "glimmerixbackend/backendsimulator.h"
#include "glimmerixwire/answers.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kthttpmanager.h"

#include <QtTest>

namespace {

// Subscription results for users 31 and 32, the second one's data cut short.
std::string subscribeAnswerCutAtTheSecond()
{
    sox::PComboAppActionCZipMsg msg;
    // Both actions are built alike, so the cut made after the loop is the only thing that sets the
    // second apart.
    for (std::uint32_t id : {31u, 32u}) {
        sox::answer::SubscribeAnswer answer;
        answer.res = sox::SubscribeAnchorRes{0, 10006, 880001, id};
        sox::PAppAction action;
        action.svcType = sox::kSubscribeSvcType;
        action.appId = sox::kSubscribeAppId;
        action.actionType = sox::kSubscribeResAction;
        action.data = sox::answer::pack(answer.res);
        msg.actions.push_back(action);
    }
    // Only the second action's own data is cut, before the message is marshalled around it. The
    // outer message therefore stays readable, and reading fails only when the result for 32 is
    // unpacked, after the one for 31.
    msg.actions.back().data.resize(3);
    sox::BlockBuffer buffer;
    sox::Pack p(buffer);
    sox::answer::marshal(p, msg);
    return p.str();
}

} // namespace

// Runs the manager and the protocol client against the backend simulator. Answers to real requests
// come back through the event loop, so those tests wait with the QTRY macros. Frames put in with
// injectFrame are handled within the call, and their effect is checked at once.
class TestCardFlow : public SimulatorCardTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Faults are cleared before the channel is entered, so one applied by an earlier test cannot
    // disturb the new connections. Logs and sent requests are cleared last, because entering may
    // leave some of its own and the tests compare exact counts.
    void init()
    {
        m_backend.faults().clearAll();
        enterWithConnections();
        // The tests tell the two connections apart by where a frame arrives, which would mean
        // nothing if both had the same id.
        QVERIFY(client()->appIdConnId() != client()->appIdEntConnId());
        m_host.clearLogs();
        m_host.clearSent();
    }

    // Qt Test calls this after a failed test too, so each init enters afresh.
    void cleanup() { m_host.leave(); }

    void hoverShowsTheCardWhenBothRecordsArrive()
    {
        m_host.addUser(10001, QStringLiteral("Aurora"), {{20, "5"}, {53, "3"}});
        const QString handler = m_host.kit().painter().hover(IndicatorView::OnAirCard, 10001, -1, QPoint(300, 300),
                                                             m_host.channel().getWidget());
        QCOMPARE(handler, QStringLiteral("GlimmerixOnAir"));
        // One hover asks for two records, the singer's and the noble one. Both requests are out
        // before any answer is handled, and the card is waited for after that.
        QCOMPARE(m_host.sentCount(32, 0), 1);
        QCOMPARE(m_host.sentCount(32, 2), 1);
        QTRY_VERIFY(m_host.shownCard());
        QCOMPARE(m_host.shownCard()->size(), QSize(270, 305)); // a singer card with medals
        QCOMPARE(mgr()->singerInfo(10001).nickName, QStringLiteral("Aurora"));
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::onConnectionDataArrived"),
                                 QStringLiteral("resSingerInfo")),
                 1);
    }

    // The same two frames are delivered twice, first with the connections swapped and then the
    // right way round. Only the connection differs, so it alone can explain why the first delivery
    // leaves no trace.
    void dataOnTheWrongConnectionIsIgnored()
    {
        sox::tagResCardLightInfo info;
        info.props = {{22, "3"}};
        const std::string singer = sox::answer::envelope(32, 1, sox::answer::singerInfoAnswerBody(true, 10002, info));
        sox::answer::SubscribeAnswer answer;
        answer.res = sox::SubscribeAnchorRes{0, 10006, 880001, 10002};
        const std::string subscription =
            sox::answer::envelope(300, 120, sox::answer::subscribeAnswerBody({answer}, false));
        // The subscribed flag is read from the user's noble record, so a record is stored first
        // for the subscription answer to mark.
        NobleInfo record;
        record.uid = 10002;
        mgr()->OnResNobleInfo(record);

        ServiceConnectionHub& hub = m_host.kit().serviceConnections();
        // A true result says only that the frame was delivered. That it is ignored shows in the
        // manager's state below.
        QVERIFY(hub.connectionFor(15012)->injectFrame(singer));
        QVERIFY(hub.connectionFor(15004)->injectFrame(subscription));
        QVERIFY(!mgr()->hasSingerInfo(10002));
        QVERIFY(!mgr()->nobleInfo(10002).subscribed);

        QVERIFY(hub.connectionFor(15004)->injectFrame(singer)); // the right ones
        QVERIFY(hub.connectionFor(15012)->injectFrame(subscription));
        QVERIFY(mgr()->hasSingerInfo(10002));
        QVERIFY(mgr()->nobleInfo(10002).subscribed);
    }

    // The results before an action that does not read stand; the answer is then logged as
    // unreadable.
    void subscriptionStopsAtAnActionThatDoesNotRead()
    {
        // A record for 31 has to exist, as it is where the successful first result is seen.
        NobleInfo record;
        record.uid = 31;
        mgr()->OnResNobleInfo(record);
        QVERIFY(m_host.kit().serviceConnections().connectionFor(15012)->injectFrame(
            sox::answer::envelope(300, 120, subscribeAnswerCutAtTheSecond())));
        QVERIFY(mgr()->nobleInfo(31).subscribed);
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::_OnResSubscribeInfo"),
                                 QStringLiteral("SubscribeAnchorRes id =31; curid = 10006")),
                 1);
        // The envelope was readable, so the error line can name the answer's types, 300 and 120.
        QCOMPARE(m_host.logCountStartingWith(QStringLiteral("CGlimmerixProtocol::onConnectionDataArrived"),
                                             QStringLiteral("maxType:300 minType:120 UnpackError:")),
                 1);
    }

    // The simulator cuts the whole envelope in half (a cut answer body inside an
    // intact envelope is the white-box test's).
    void truncatedSingerAnswer()
    {
        QString error;
        QVERIFY(m_backend.faults().apply(QStringLiteral("singer=truncated"), &error));
        mgr()->querySingerInfo(10001);
        QTRY_COMPARE(m_host.moduleLogCount(QStringLiteral("CGlimmerixProtocol_UnpackError")), 1);
        // With the envelope itself cut there are no types to report, so this line names the
        // connection instead.
        QCOMPARE(m_host.logCountStartingWith(QStringLiteral("CGlimmerixProtocol::onConnectionDataArrived"),
                                             QStringLiteral("connId:%1 UnpackError:").arg(client()->appIdConnId())),
                 1);
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::onConnectionDataArrived"),
                                 QStringLiteral("resSingerInfo")),
                 0);
        // A half-read answer must not leave a record behind, or later hovers would take it as
        // known.
        QVERIFY(!mgr()->hasSingerInfo(10001));
    }

    void photosOneAtATime_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion"); // the line each finished photo leaves
        QTest::newRow("served") << QString() << QStringLiteral("fileUri=");
        QTest::newRow("failing") << QStringLiteral("picture=error:404") << QStringLiteral("download user image failed");
    }

    // Checks that the next photo is requested only when the one before has finished, whether it
    // was served or failed. A failure must move the queue on just as a success does.
    void photosOneAtATime()
    {
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        QString error;
        if (!fault.isEmpty())
            QVERIFY(m_backend.faults().apply(fault, &error));

        // The first query only brings the record. The photos are asked for by the second one,
        // after the observer is in place, so no request goes uncounted.
        mgr()->querySingerInfo(10001);
        QTRY_VERIFY(mgr()->hasSingerInfo(10001));
        const int photos = int(mgr()->singerInfo(10001).photos.size());
        QCOMPARE(photos, 4);

        const QString tag = QStringLiteral("CGlimmerixProtocol::DownloadFileDone");
        QList<int> finishedAtEachRequest;
        // At each photo request the observer notes how many photos are already finished. Strictly
        // one at a time gives 0, 1, 2, 3; four requests started together would give 0 four times.
        const int observer = KTHttpManager::addRequestObserver([&](const KTHttpRequest& request) {
            if (request.url().contains(QStringLiteral("/pictures/photo/")))
                finishedAtEachRequest.append(m_host.logCountStartingWith(tag, completion));
        });
        QVERIFY(mgr()->querySingerInfo(10001)); // the record is there: its photos are queued
        // Of the four photos one is already being fetched, which leaves three waiting.
        QCOMPARE(client()->queuedDownloads(), photos - 1);
        QVERIFY(client()->isDownloading());
        QTRY_COMPARE(m_host.logCountStartingWith(tag, completion), photos);
        // The observer refers to local variables of this test, so it has to be removed before they
        // go out of scope.
        KTHttpManager::removeRequestObserver(observer);
        QCOMPARE(finishedAtEachRequest, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(int(mgr()->singerInfo(10001).imagePaths.size()), fault.isEmpty() ? photos : 0);
    }

    // Hovers and answers ask for a record's photos again while they are on their way.
    void repeatedHoversFetchEachPhotoOnce_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("requestsAfterALaterHover");
        QTest::newRow("served") << QString() << 4;
        QTest::newRow("failing: retried") << QStringLiteral("picture=error:404") << 8;
    }

    void repeatedHoversFetchEachPhotoOnce()
    {
        QFETCH(QString, fault);
        QFETCH(int, requestsAfterALaterHover);
        QString error;
        if (!fault.isEmpty())
            QVERIFY(m_backend.faults().apply(fault, &error));
        mgr()->querySingerInfo(10001);
        QTRY_VERIFY(mgr()->hasSingerInfo(10001));

        int requests = 0;
        const int observer = KTHttpManager::addRequestObserver([&](const KTHttpRequest& request) {
            if (request.url().contains(QStringLiteral("/pictures/photo/")))
                ++requests;
        });
        // All three calls come before the event loop runs again, so no photo can finish in
        // between. Without a check for photos already on their way, they would ask for 12.
        for (int hover = 0; hover < 3; ++hover)
            QVERIFY(mgr()->querySingerInfo(10001));
        QCOMPARE(client()->queuedDownloads(), 3);
        // Both conditions are needed: the last photo is still being fetched when the queue is
        // already empty.
        QTRY_VERIFY(!client()->isDownloading() && client()->queuedDownloads() == 0);
        QCOMPARE(requests, 4);
        const QList<QString> paths = mgr()->singerInfo(10001).imagePaths;
        QCOMPARE(int(paths.size()), fault.isEmpty() ? 4 : 0);
        // A set drops repeats, so equal sizes mean that no path was recorded twice.
        QCOMPARE(int(QSet<QString>(paths.cbegin(), paths.cend()).size()), int(paths.size()));

        mgr()->querySingerInfo(10001); // later: nothing when all arrived, a retry otherwise
        QTRY_VERIFY(!client()->isDownloading() && client()->queuedDownloads() == 0);
        KTHttpManager::removeRequestObserver(observer);
        // Served photos stay at 4 requests, as nothing is left to fetch. Failed ones are asked for
        // once more, 4 + 4 = 8, and since the fault still applies the number of paths stays 0.
        QCOMPARE(requests, requestsAfterALaterHover);
        QCOMPARE(int(mgr()->singerInfo(10001).imagePaths.size()), int(paths.size()));
    }
};

GLIMMERIX_TEST_MAIN(TestCardFlow)
#include "tst_cardflow.moc"
