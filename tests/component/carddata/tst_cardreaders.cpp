// How the card data reads what servers send, at the edges: the component linked in,
// the host kit's services and the backend simulator over loopback.
#include "glimmerixtestmain.h"

#include "cardhost.h"
#include "daylightsavingzone.h"
#include "simulatorcardtestcase.h"

#include "GlimmerixProtocol.h"
#include "entprotocol.h"
#include "modulemgr.h"
#include "onaircardmgr.h"

#include "glimmerixbackend/backendsimulator.h"
#include "glimmerixwire/answers.h"
#include "protocol/catalogue.h"

using cardtest::kMyUid;

// Checks how noble answers, subscription answers and level replies are turned into card data.
// Noble and subscription answers are built here, packed and handed straight to the protocol
// client, so their effect on the card manager is checked with no wait. Level replies are set in
// the backend simulator, asked for through getImid() and awaited, since they arrive by way of the
// event loop. Tests share one host and backend, so each enters the channel with an empty log,
// leaves it afterwards and takes back the replies it set.
class TestCardReaders : public SimulatorCardTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        enterWithConnections();
        m_host.clearLogs();
    }

    void cleanup() { m_host.leave(); }

    // The noble end date is a local date and time; one that a daylight-saving change
    // skips is the time the clock shows after the change, not lost.
    void nobleEndDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // empty: no date
        // The expected values fit a local zone one hour ahead of UTC in winter and two in summer:
        // 08:00 becomes 07:00Z, 12:00 becomes 10:00Z.
        QTest::newRow("winter time") << "2015-03-09 08:00:00"
                                     << "2015-03-09T07:00:00Z";
        QTest::newRow("summer time") << "2015-07-01 12:00:00"
                                     << "2015-07-01T10:00:00Z";
        // 02:30 does not exist on this day. Read with the winter offset it is 01:30Z, which the
        // clock shows as 03:30 after the change.
        QTest::newRow("skipped hour") << "2015-03-29 02:30:00"
                                      << "2015-03-29T01:30:00Z";
        QTest::newRow("date alone") << "2015-03-29"
                                    << "";
        QTest::newRow("hour 25") << "2015-03-09 25:00:00"
                                 << "";
    }

    void nobleEndDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        // Stays in scope to the end, because both the reading of the text and toUTC() below depend
        // on the local zone.
        const DaylightSavingZone zone;
        sox::tagResNobleInfo info;
        info.uid = 88;
        info.props = {{25, text.toStdString()}};
        m_host.protocol()->onConnectionDataArrived(m_host.protocol()->appIdConnId(),
                                                   sox::answer::envelope(32, 3,
                                                                         sox::answer::nobleInfoAnswerBody(info)));
        // The record is stored even when its date cannot be read; only expireDate is then invalid.
        QVERIFY(mgr()->hasNobleInfo(88));
        const QDateTime date = mgr()->nobleInfo(88).expireDate;
        QCOMPARE(date.isValid(), !utc.isEmpty());
        if (!utc.isEmpty())
            QCOMPARE(date.toUTC().toString(Qt::ISODate), utc);
    }

    // A noble answer's medals keep the answer's order; only its own subscription
    // actions (service 2018, application 1016, action 2 or 4) are answers.
    void nobleMedalsInAnswerOrder()
    {
        sox::tagResNobleInfo info;
        info.uid = 89;
        // Sorting would show: by number the ids would come out as 3, 8, 16, as text as 16, 3, 8.
        for (const char* id : {"16", "8", "3"})
            info.medals.push_back(sox::PropertyMap{{16, id}});
        m_host.protocol()->onConnectionDataArrived(m_host.protocol()->appIdConnId(),
                                                   sox::answer::envelope(32, 3,
                                                                         sox::answer::nobleInfoAnswerBody(info)));
        QCOMPARE(mgr()->nobleInfo(89).medals, (QList<std::uint32_t>{16, 8, 3}));
    }

    void subscriptionAnswerActions_data()
    {
        QTest::addColumn<uint>("svcType");
        QTest::addColumn<uint>("appId");
        QTest::addColumn<uint>("actionType");
        QTest::addColumn<int>("subscribed"); // afterwards: 1 subscribed, 0 cancelled, -1 untouched
        QTest::newRow("subscribe answer") << 2018u << 1016u << 2u << 1;
        QTest::newRow("cancel answer") << 2018u << 1016u << 4u << 0;
        // From here on each row differs from one of the two answers above in a single field, so
        // that field alone must get the action ignored.
        QTest::newRow("cancel request number") << 2018u << 1016u << 3u << -1;
        QTest::newRow("subscribe request number") << 2018u << 1016u << 1u << -1;
        QTest::newRow("another service") << 2019u << 1016u << 2u << -1;
        QTest::newRow("another application") << 2018u << 1017u << 4u << -1;
    }

    void subscriptionAnswerActions()
    {
        QFETCH(uint, svcType);
        QFETCH(uint, appId);
        QFETCH(uint, actionType);
        QFETCH(int, subscribed);
        // The record has to exist first, as an answer about a user without one has no subscribed
        // flag to change.
        NobleInfo record;
        record.uid = 33;
        mgr()->OnResNobleInfo(record);
        mgr()->OnResSubInfo(SubInfo{0, 0, std::uint32_t(kMyUid), 1, 33}); // subscribed to begin with
        auto& repaints = m_host.channel().indicators();
        // Drops the repaints caused by the set-up, so that the counts below belong to the action
        // alone.
        repaints.clearRepaints();

        sox::SubscribeAnchorRes res;
        // An answer counts only when it names the current user as the subscriber.
        res.curid = std::uint32_t(kMyUid);
        res.id = 33;
        sox::PAppAction action;
        action.svcType = svcType;
        action.appId = appId;
        action.actionType = actionType;
        action.data = sox::answer::pack(res);
        sox::PComboAppActionCZipMsg combo;
        combo.actions.push_back(action);
        sox::BlockBuffer buffer;
        sox::Pack pack(buffer);
        sox::answer::marshal(pack, combo);
        m_host.protocol()->onConnectionDataArrived(m_host.protocol()->appIdEntConnId(),
                                                   sox::answer::envelope(300, 120, pack.str()));
        if (subscribed < 0) {
            // The flag was set beforehand, so it reads true after an ignored action and after a
            // subscribe answer alike; the repaint count tells the two apart.
            QCOMPARE(repaints.repaints().size(), 0);
            QVERIFY(mgr()->nobleInfo(33).subscribed);
        } else {
            QCOMPARE(repaints.repaints().size(), 1);
            QCOMPARE(mgr()->nobleInfo(33).subscribed, subscribed == 1);
        }
    }

    // A level reply of 15 MiB is still logged, as its first 4096 characters and its
    // length, not as one line of 15 MiB.
    void longLevelReplyIsLoggedCapped()
    {
        constexpr UID_T user = 77001;
        // 14 characters of opening and 15728640 of filling, 15728654 in all.
        const QByteArray body = QByteArray("{\"result\":\"0\",") + QByteArray(15 * 1024 * 1024, 'x');
        m_backend.data().setLevelReply(user, body);
        // Returns 0 at once; the call matters here for the level request it starts.
        QCOMPARE(ModuleMgr::instance()->getImid(user), 0);
        QList<KtLog::LogLine> lines;
        // The comma expression fetches the log lines anew at each poll, then tests them.
        QTRY_VERIFY_WITH_TIMEOUT((lines =
                                      m_host.kit().logs().withTag(QStringLiteral("EntProtocol::onRspGlimmerixData")),
                                  !lines.isEmpty()),
                                 10000);
        // Taken back before the checks, since a failing QCOMPARE returns at once and would leave
        // the huge reply set.
        m_backend.data().setLevelReply(user, QByteArray());
        QCOMPARE(lines.size(), 1);
        const QString text = lines.first().text;
        const QString start = QStringLiteral("http response str = ");
        QCOMPARE(text.left(start.size() + 14), start + QStringLiteral("{\"result\":\"0\","));
        // Past the prefix and the 4096 kept characters nothing may follow but the note with the
        // full length.
        QCOMPARE(text.mid(start.size() + 4096), QStringLiteral(" ... (%1 characters in all)").arg(body.size()));
    }

    // Level requests for two users overlap: each reply is read as its own user's, the
    // long one whole, whichever finishes first.
    void overlappingLevelRepliesAnswerTheirOwnUsers()
    {
        constexpr UID_T first = 77011;
        constexpr UID_T second = 77012;
        // The padding comes after the levels and before the closing brace, so a reply cut short is
        // no longer valid JSON.
        const auto reply = [](UID_T uid, int maxLevel, int padding) {
            return QStringLiteral("{\"result\":\"0\",\"levelOrderMap\":[{\"%1\":[{\"max_level\":\"%2\","
                                  "\"min_level\":\"1\"}]}],\"padding\":\"%3\"}")
                .arg(QString::number(uid), QString::number(maxLevel), QString(padding, QLatin1Char('x')))
                .toUtf8();
        };
        // The first user's reply is about 4 MiB and the second's tiny, so the later request may
        // well finish first.
        m_backend.data().setLevelReply(first, reply(first, 7, 4 * 1024 * 1024));
        m_backend.data().setLevelReply(second, reply(second, 9, 0));
        auto* levels = ModuleMgr::instance()->getMiniCardMgr();
        QVERIFY(levels);
        // Both are asked for before any waiting, which makes the requests overlap.
        ModuleMgr::instance()->getImid(first);
        ModuleMgr::instance()->getImid(second);
        QTRY_VERIFY_WITH_TIMEOUT(levels->hasLevelOrderInfo(first) && levels->hasLevelOrderInfo(second), 10000);
        m_backend.data().setLevelReply(first, QByteArray());
        m_backend.data().setLevelReply(second, QByteArray());
        // The levels differ, so a reply credited to the wrong user would show.
        QCOMPARE(levels->levelOrderInfo(first).maxLevel, 7u);
        QCOMPARE(levels->levelOrderInfo(second).maxLevel, 9u);
    }
};

GLIMMERIX_TEST_MAIN(TestCardReaders)
#include "tst_cardreaders.moc"
