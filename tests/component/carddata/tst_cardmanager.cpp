// The on-air card manager: what entering and leaving a channel registers and undoes,
// the mic queue cycle, ids of 2^32 and above, the card decision and the answers it stores.

#include "cardtestcase.h"
#include "glimmerixtestmain.h"

#include "GlimmerixProtocol.h"
#include "onaircardmgr.h"

#include "kivfw/kivframewindow.h"

#include <QCursor>
#include <QtTest>

using namespace cardtest;

class TestCardManager : public CardTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void entryRegistersAndLeaveUndoes()
    {
        HostIndicatorRegistry& indicators = m_host.channel().indicators();
        QCOMPARE(indicators.handlerCount(IndicatorView::OnAirCard), 2);
        QCOMPARE(indicators.handlerCount(IndicatorView::MicQueue), 1);
        QCOMPARE(indicators.handlerCount(IndicatorView::UserList), 2);
        QCOMPARE(m_host.kit().serviceConnections().connections().size(), 2);

        m_host.enter(); // again: only logged
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::onEnterChannelSig"),
                                 QStringLiteral("already enter channel ...")),
                 2); // channel signal and named signal
        mgr()->insertNobleUidLvMap(5, 3);
        mgr()->OnResSingerActivityInfo({{7, 1}});
        QVERIFY(mgr()->isJoinAct(7));
        m_host.leave();
        QCOMPARE(indicators.handlerCount(IndicatorView::OnAirCard), 0);
        QCOMPARE(indicators.handlerCount(IndicatorView::MicQueue), 0);
        QCOMPARE(indicators.handlerCount(IndicatorView::UserList), 0);
        QVERIFY(!client());
        QCOMPARE(mgr()->nobleLevel(5), 0);
        QCOMPARE(mgr()->lastPos(), QPointF(10000, 10000));
        m_host.enter();                // for cleanup
        QVERIFY(!mgr()->isJoinAct(7)); // the set went with the channel
    }

    // A manager destroyed inside a channel leaves it first, so that the host keeps no
    // handler that died with it.
    void unloadInsideAChannelLeavesIt()
    {
        HostIndicatorRegistry& indicators = m_host.channel().indicators();
        QCOMPARE(indicators.handlerCount(IndicatorView::OnAirCard), 2);
        m_host.unload();
        QVERIFY(!mgr());
        QVERIFY(!client());
        for (const IndicatorView view : {IndicatorView::OnAirCard, IndicatorView::MicQueue, IndicatorView::UserList})
            QCOMPARE(indicators.handlerCount(view), 0);
        QVERIFY(m_host.load(kMyUid)); // as the other functions expect it
        m_host.enter();
    }

    // The activity timer starts at 200 ms and doubles after each empty reading, up to a
    // last reading 1600 ms after the one before; the intervals themselves are checked.
    void emptyMicQueueIsReadFourTimes()
    {
        m_host.channel().micQueue().setUsers({});
        m_host.channel().channel().changeSubChannel(6); // a cycle that starts now
        m_host.clearLogs();
        const QTimer& timer = mgr()->delayReqTimer();
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 200);
        QList<int> intervals; // after each reading; 0 once the timer stopped
        // Connected after the manager's own slot, so it sees what the reading left.
        const QMetaObject::Connection watch =
            connect(&timer, &QTimer::timeout, this, [&] { intervals.append(timer.isActive() ? timer.interval() : 0); });
        QTRY_VERIFY_WITH_TIMEOUT(!timer.isActive(), 5000);
        disconnect(watch);
        QCOMPARE(intervals, (QList<int>{400, 800, 1600, 0}));
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::onDelayReqSingerActInfo"),
                                 QStringLiteral("OnAirCardMgr::onDelayReqSingerActInfo maixulist size=0")),
                 4);
        QCOMPARE(m_host.sentCount(300, 123), 0);

        // A sub-channel change starts a new cycle; a filled queue ends it with one request.
        m_host.channel().micQueue().setUsers({11, 12});
        m_host.channel().channel().changeSubChannel(7);
        QVERIFY(timer.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!timer.isActive(), 2000);
        QCOMPARE(m_host.sentCount(300, 123), 1);
        m_host.channel().micQueue().setUsers({});
    }

    void idsAtOrAbove2To32()
    {
        m_host.kit().commonService().setUid(kHigh + 20005);
        NobleInfo record = noble(20005, false);
        mgr()->OnResNobleInfo(record);
        QVERIFY(mgr()->nobleInfo(20005).isCurUser);
        mgr()->OnResSingerInfo(singer(20005));
        QVERIFY(!mgr()->singerInfo(20005).isCurUser);

        mgr()->OnResSingerActivityInfo({{UID_T(20005), 1}});
        QVERIFY(mgr()->isJoinAct(kHigh + 20005));
        QVERIFY(mgr()->isJoinAct(20005));
        mgr()->OnResSingerActivityInfo({{UID_T(20005), 0}}); // a zero state removes nothing
        QVERIFY(mgr()->isJoinAct(20005));

        mgr()->requestShowCard(kHigh + 7, QPointF(-5000, -5000), NobleCard, nullptr);
        QCOMPARE(mgr()->lastWindowRule().uid, 7u);
        m_host.clearLogs();
        mgr()->infoComeShowWindow(7); // the same rule user
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::infoComeShowWindow")), 0);
    }

    void cardDecision_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("medals");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("height"); // 0: no card

        QTest::newRow("singer, moved 10") << 0 << true << 10 << 305;
        QTest::newRow("singer, moved 11") << 0 << true << 11 << 0;
        QTest::newRow("singer without medals") << 0 << false << -10 << 271;
        QTest::newRow("noble") << 1 << true << 0 << 262;
        QTest::newRow("noble without medals, moved -11") << 1 << false << -11 << 0;
        QTest::newRow("noble without medals") << 1 << false << 3 << 228;
    }

    // Waiting for the last record: the card shows only if the cursor stayed within 10
    // pixels of the hover point on each axis.
    void cardDecision()
    {
        QFETCH(int, kind);
        QFETCH(bool, medals);
        QFETCH(int, moved);
        QFETCH(int, height);
        const UID_T uid = 10001;
        QCursor::setPos(200, 200);
        mgr()->requestShowCard(uid, QPointF(200, 200), kind, nullptr);
        QVERIFY(!m_host.cardFrame());
        QCOMPARE(m_host.sentCount(32, 0), kind == 0 ? 1 : 0); // both leave together
        QCOMPARE(m_host.sentCount(32, 2), 1);

        QCursor::setPos(200 + moved, 200 - moved);
        if (kind == 0) {
            mgr()->OnResSingerInfo(singer(10001));
            mgr()->infoComeShowWindow(uid);
            QVERIFY(!m_host.cardFrame()); // the noble record is still missing
        }
        NobleInfo record = noble(10001, medals);
        mgr()->OnResNobleInfo(record);
        KivFrameWindow* card = m_host.shownCard();
        QCOMPARE(card != nullptr, height != 0);
        if (height)
            QCOMPARE(card->size(), QSize(270, height));
        m_host.closeCard();

        // Both cached: the next hover shows at once.
        QCursor::setPos(50, 50);
        mgr()->requestShowCard(uid, QPointF(50, 50), kind, nullptr);
        QVERIFY(m_host.shownCard());
        m_host.closeCard();
    }

    void recordForAnotherUser()
    {
        mgr()->requestShowCard(3, QPointF(0, 0), 1, nullptr);
        mgr()->infoComeShowWindow(4);
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::infoComeShowWindow"),
                                 QStringLiteral("info come but info.uid=4 not equal lastShowuid=3")),
                 1);
    }

    void subscriptionAnswers()
    {
        auto& repaints = m_host.channel().indicators();
        repaints.clearRepaints();
        NobleInfo record = noble(31, false);
        mgr()->OnResNobleInfo(record);
        // The record tells the mic queue's live notice button what to show.
        QCOMPARE(repaints.repaints().size(), 1);
        QCOMPARE(repaints.repaints().constFirst().view, IndicatorView::MicQueue);
        QCOMPARE(repaints.repaints().constFirst().uids, QSet<UID_T>{31});
        repaints.clearRepaints();

        mgr()->OnResSubInfo(SubInfo{0, 0, 999, 1, 31}); // another subscriber
        QVERIFY(!mgr()->nobleInfo(31).subscribed);
        QCOMPARE(repaints.repaints().size(), 0);

        mgr()->OnResSubInfo(SubInfo{0, 0, std::uint32_t(kMyUid), 1, 31});
        QVERIFY(mgr()->nobleInfo(31).subscribed);
        mgr()->OnResSubInfo(SubInfo{1, 7, std::uint32_t(kMyUid), 1, 31}); // failed cancel
        QVERIFY(mgr()->nobleInfo(31).subscribed);
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::OnResSubInfo"), QStringLiteral(u"取消订阅失败")), 1);
        mgr()->OnResSubInfo(SubInfo{0, 0, std::uint32_t(kMyUid), 1, 32}); // no record: repaint only
        QVERIFY(!mgr()->hasNobleInfo(32));
        QCOMPARE(repaints.repaints().size(), 3);
        QCOMPARE(repaints.repaints().last().view, IndicatorView::MicQueue);
        QCOMPARE(repaints.repaints().last().uids, QSet<UID_T>{32});
    }

    void medalsAndPictureKeys()
    {
        mgr()->addMedalInfo(MedalInfo{16, QStringLiteral("http://127.0.0.1:1/pictures/medal/16.png"), QString()});
        mgr()->addMedalInfo(MedalInfo{16, QStringLiteral("http://127.0.0.1:1/pictures/medal/other.png"), QString()});
        MedalInfo out;
        mgr()->getMedalInfo(16, out);
        QCOMPARE(out.smallImageUrl, QStringLiteral("http://127.0.0.1:1/pictures/medal/16.png"));

        mgr()->onDownloadDoneSig(0, QStringLiteral("medalImageSmall_16_x"), QString(), QStringLiteral("/a"));
        mgr()->onDownloadDoneSig(0, QStringLiteral("carImage"), QString(), QStringLiteral("/b"));
        mgr()->getMedalInfo(16, out);
        QVERIFY(out.imagePath.isEmpty());
        mgr()->onDownloadDoneSig(0, QStringLiteral("medalImageSmall_16"), QString(), QStringLiteral("/c"));
        mgr()->getMedalInfo(16, out);
        QCOMPARE(out.imagePath, QStringLiteral("/c"));

        mgr()->addCarInfo(CarInfo{7, QStringLiteral("http://127.0.0.1:1/pictures/car/7.png"), QString()});
        mgr()->onDownloadDoneSig(0, QStringLiteral("carImage_7_x"), QString(), QStringLiteral("/d"));
        mgr()->onDownloadDoneSig(0, QStringLiteral("medalImageSmall_7"), QString(), QStringLiteral("/e"));
        CarInfo car;
        mgr()->getCarInfo(7, car);
        QVERIFY(car.imagePath.isEmpty());
        mgr()->onDownloadDoneSig(0, QStringLiteral("carImage_7"), QString(), QStringLiteral("/f"));
        mgr()->getCarInfo(7, car);
        QCOMPARE(car.imagePath, QStringLiteral("/f"));
        mgr()->getMedalInfo(16, out);
        QCOMPARE(out.imagePath, QStringLiteral("/c")); // another medal's picture is no car's
    }
};

GLIMMERIX_TEST_MAIN(TestCardManager)
#include "tst_cardmanager.moc"
