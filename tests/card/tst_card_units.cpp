// The card data core from inside: the component linked in and loaded on the host
// kit, without a backend (the service connections stay unready).

#include "cardhost.h"

#include "GlimmerixProtocol.h"
#include "commondownload.h"
#include "entprotocol.h"
#include "glimmerixhandle.h"
#include "glimmerixonmaixu.h"
#include "modulemgr.h"
#include "onaircardmgr.h"

#include "ktutility/appdatapath.h"
#include "protocol/answer/answers.h"
#include "protocol/catalogue.h"

#include "kivfw/kivframewindow.h"

#include <QCursor>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <time.h>

namespace {

// The id that init puts back before each test and data row, because several tests log in under
// another one.
constexpr UID_T kMyUid = 10006;
// One step above the 32-bit range. Narrowing kHigh + n to 32 bits leaves n, so kHigh + 7 and 7 are
// different ids at full width and the same id after the cut.
constexpr UID_T kHigh = UID_T(1) << 32;

// Builds the bytes of a singer answer as the connection would deliver them, typed 32/1. The map
// goes from property id to text, and numbers travel as text too, so a test can leave a property
// out or send one that is not a clean number.
std::string singerAnswer(std::uint32_t uid, const std::map<std::uint32_t, std::string>& props)
{
    sox::tagResCardLightInfo info;
    info.props = props;
    return sox::answer::envelope(32, 1, sox::answer::singerInfoAnswerBody(true, uid, info));
}

// The noble counterpart, typed 32/3. Here the user id travels inside the record, while the singer
// answer takes it as a separate argument.
std::string nobleAnswer(std::uint32_t uid, const std::map<std::uint32_t, std::string>& props)
{
    sox::tagResNobleInfo info;
    info.uid = uid;
    info.props = props;
    return sox::answer::envelope(32, 3, sox::answer::nobleInfoAnswerBody(info));
}

// A bare record handed straight to the card manager, for tests that are not about decoding.
// Everything but the id keeps its default.
SingerInfo singer(std::uint32_t uid)
{
    SingerInfo info;
    info.uid = uid;
    return info;
}

// With medals set, the record carries one medal id, which is enough to make the card taller by a
// medal row: 305 against 271 pixels for a singer card, 262 against 228 for a noble card.
NobleInfo noble(std::uint32_t uid, bool medals)
{
    NobleInfo info;
    info.uid = uid;
    if (medals)
        info.medals = {16};
    return info;
}

// Creates a one-byte file, or truncates an existing one. The result is true only if both the
// opening and the write worked; the parent folder has to exist already, since QFile does not
// create it.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

// Drives the loaded component through a simulated channel and checks what it sends, logs, stores
// and paints. The component is loaded once for the whole run, while init and cleanup enter and
// leave the channel around each test and each data row, so per-channel state starts afresh.
// Host-side state such as listed users, the mic queue and the downloader outlives a row, which is
// why tests tidy it up themselves. Qt Test runs the slots in the order they are declared.
class TestCardUnits : public QObject
{
    Q_OBJECT

private:
    CardHost m_host;
    // Removed with its content when the object is destroyed. The component is unloaded before
    // that, in cleanupTestCase.
    QTemporaryDir m_cache;

    // Both accessors ask the host on each call instead of keeping a pointer. After a leave the
    // client is null until the next entry, while the manager can still be queried.
    OnAirCardMgr* mgr() { return m_host.cardMgr(); }
    CGlimmerixProtocol* client() { return m_host.protocol(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        // Has to come before load, so that the component works in the temporary folder from the
        // start and not in the real cache of whoever runs the tests.
        KtUtility::AppDataPath::SetCachePath(m_cache.path());
        QVERIFY(m_host.load(kMyUid));
        QVERIFY(mgr());
    }

    // Runs before each test function and again before each data row. The order matters: the user
    // id must be in place before the channel is entered.
    void init()
    {
        m_host.kit().commonService().setUid(kMyUid);
        m_host.enter();
        QVERIFY(mgr()->isInChannel());
        QVERIFY(client());
        // Entering may send requests and write log lines of its own. Both records are emptied
        // last, so the exact counts in the tests cover only what the test itself causes.
        m_host.clearSent();
        m_host.clearLogs();
    }

    // Qt Test calls this after a failed test as well, so a failure does not leave the next test
    // inside the old channel.
    void cleanup() { m_host.leave(); }

    void cleanupTestCase() { m_host.unload(); }

    // Entering must register each handler once, and leaving must take all of them away again. A
    // handler left behind would show up here as a count above zero.
    void entryRegistersAndLeaveUndoes()
    {
        HostIndicatorRegistry& indicators = m_host.channel().indicators();
        QCOMPARE(indicators.handlerCount(IndicatorView::OnAirCard), 2);
        QCOMPARE(indicators.handlerCount(IndicatorView::MicQueue), 1);
        QCOMPARE(indicators.handlerCount(IndicatorView::UserList), 2);
        QCOMPARE(m_host.kit().serviceConnections().connections().size(), 2);

        // A second entry without a leave must not register twice. Should it do so, the handler
        // counts after the leave below would not return to zero.
        m_host.enter(); // again: only logged
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::onEnterChannelSig"),
                                 QStringLiteral("already enter channel ...")),
                 2); // channel signal and named signal
        // Plants a level so that the zero read after the leave proves the map was emptied. Without
        // it, 0 would also be the answer for a user never stored.
        mgr()->insertNobleUidLvMap(5, 3);
        m_host.leave();
        QCOMPARE(indicators.handlerCount(IndicatorView::OnAirCard), 0);
        QCOMPARE(indicators.handlerCount(IndicatorView::MicQueue), 0);
        QCOMPARE(indicators.handlerCount(IndicatorView::UserList), 0);
        QVERIFY(!client());
        QCOMPARE(mgr()->nobleLevel(5), 0);
        // The resting value of the last position after a leave, far from the screen coordinates
        // used elsewhere in these tests.
        QCOMPARE(mgr()->lastPos(), QPointF(10000, 10000));
        m_host.enter(); // for cleanup
    }

    // Two layers hold back repeats in different ways. The client compares a singer request with
    // the last user asked for but sends each noble request; for nobles it is the manager's query
    // that drops a direct repeat.
    void requestSuppression()
    {
        client()->ReqSingerInfo(0);
        QCOMPARE(m_host.sentCount(32, 0), 0); // equals the initial last user
        client()->ReqSingerInfo(5);
        client()->ReqSingerInfo(5);
        QCOMPARE(m_host.sentCount(32, 0), 1);
        // Only the latest user is remembered, not all earlier ones. The sequence 5, 5, 6, 5
        // therefore sends 5, 6 and 5, three requests in total.
        client()->ReqSingerInfo(6);
        client()->ReqSingerInfo(5);
        QCOMPARE(m_host.sentCount(32, 0), 3);
        client()->ReqNobleInfo(9);
        client()->ReqNobleInfo(9);
        QCOMPARE(m_host.sentCount(32, 2), 2);

        // The two direct noble requests for user 9 would otherwise be counted with those of the
        // manager.
        m_host.clearSent();
        QVERIFY(!mgr()->queryNobleInfo(41)); // A
        QVERIFY(!mgr()->queryNobleInfo(41)); // A again: no request
        QVERIFY(!mgr()->queryNobleInfo(42)); // B
        QVERIFY(!mgr()->queryNobleInfo(41)); // A: asked again
        QCOMPARE(m_host.sentCount(32, 2), 3);
    }

    void activityRequestCarriesASet()
    {
        // The list is narrowed to 32 bits and collected in a set: 9, 3, 9 and 2^32 + 3 become 9,
        // 3, 9, 3 and leave as {3, 9}. The logged uids_size of 2 is thus the size after merging,
        // not the four ids passed in.
        client()->ReqSingerActivityInfo({9, 3, 9, kHigh + 3});
        QCOMPARE(m_host.sentCount(300, 123), 1);
        sox::PAppActionEx action;
        // The request is packed twice. The outer action has to be opened first, and its data field
        // then holds the actual query.
        action.unpack(m_host.sent().back().body);
        sox::PActivityBatchQuerySingerInfoReq req;
        sox::answer::unpack(action.data, req);
        QCOMPARE(req.uids, (std::set<std::uint32_t>{3, 9}));
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::ReqSingerActivityInfo"),
                                 QStringLiteral("CGlimmerixProtocol Req PActivityBatchQuerySingerInfoReq:act_id=20140520; "
                                                "uids_size=2")),
                 1);
    }

    // Covers a failure at each of the two decoding levels. The log line differs because the
    // message types are known only once the envelope has been read.
    void unpackErrors()
    {
        sox::tagResCardLightInfo info;
        info.props = {{22, "4"}};
        const std::string body = sox::answer::singerInfoAnswerBody(true, 77, info);
        const uint connId = client()->appIdConnId();
        // The body is cut in half before it is wrapped, so the envelope itself is intact. Decoding
        // gets as far as the types 32 and 1 and fails inside the body, which lets the log name
        // both.
        client()->onConnectionDataArrived(connId, sox::answer::envelope(32, 1, body.substr(0, body.size() / 2)));
        const auto lines = m_host.kit().logs().withTag(QStringLiteral("CGlimmerixProtocol::onConnectionDataArrived"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().module, QStringLiteral("CGlimmerixProtocol_UnpackError"));
        QVERIFY2(lines.first().text.startsWith(QStringLiteral("maxType:32 minType:1 UnpackError:")),
                 qPrintable(lines.first().text));
        // A record that was only partly read must not reach the card manager.
        QVERIFY(!mgr()->hasSingerInfo(77));

        m_host.clearLogs();
        // Two bytes are too short for an envelope, so no types can be reported and the line names
        // the connection instead.
        client()->onConnectionDataArrived(connId, std::string("\x01\x02", 2));
        const auto envelopeLines =
            m_host.kit().logs().withTag(QStringLiteral("CGlimmerixProtocol::onConnectionDataArrived"));
        QCOMPARE(envelopeLines.size(), 1);
        QVERIFY(envelopeLines.first().text.startsWith(QStringLiteral("connId:%1 UnpackError:").arg(connId)));
    }

    void singerAnswerFields()
    {
        // Only property 2 is sent. The numeric fields must then read 0 and not hold leftovers, and
        // the missing level is logged without rejecting the record.
        client()->onConnectionDataArrived(client()->appIdConnId(), singerAnswer(77, {{2, "song"}}));
        QVERIFY(mgr()->hasSingerInfo(77));
        const SingerInfo info = mgr()->singerInfo(77);
        QCOMPARE(info.minlevel, 0);
        QCOMPARE(info.maxPicCount, 0);
        QCOMPARE(info.songname, std::string("song"));
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::_OnResSingerInfo"),
                                 QStringLiteral("receive SingerInfo no MINLEVEL")),
                 1);
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::onConnectionDataArrived"),
                                 QStringLiteral("resSingerInfo")),
                 1);
    }

    void singerAnswerProperties()
    {
        client()->onConnectionDataArrived(client()->appIdConnId(), singerAnswer(78, {}));
        // Level and text are joined into one string, so a single comparison fixes the wording, the
        // severity and the order of the lines. The missing song link is the one reported at level
        // 2.
        QStringList lines;
        for (const auto& line : m_host.kit().logs().withTag(QStringLiteral("CGlimmerixProtocol::_OnResSingerInfo"))) {
            if (line.text.startsWith(QStringLiteral("receive SingerInfo no ")))
                lines << QStringLiteral("%1 %2").arg(line.level).arg(line.text);
        }
        // Eight lines for the nine properties used further down: a missing picture count, key 28,
        // is not reported. The blank after CONTRACTCHANNEL belongs to the logged text.
        QCOMPARE(lines, (QStringList{QStringLiteral("1 receive SingerInfo no MINLEVEL"),
                                     QStringLiteral("2 receive SingerInfo no MUSIC_SONGLINK"),
                                     QStringLiteral("1 receive SingerInfo no MUSIC_SONGNAME"),
                                     QStringLiteral("1 receive SingerInfo no MUSIC_KEY_ZONELINK"),
                                     QStringLiteral("1 receive SingerInfo no MUSIC_KEY_ALBUMLINK"),
                                     QStringLiteral("1 receive SingerInfo no CONTRACTCHANNEL "),
                                     QStringLiteral("1 receive SingerInfo no SETTINGLINK"),
                                     QStringLiteral("1 receive SingerInfo no LEVELNAME")}));
        QVERIFY(mgr()->hasSingerInfo(78));

        // Each property gets a value of its own, so a mixed-up key shows at once. The level text "
        // 7x" checks lenient number reading: the leading blank is skipped, reading stops at the x,
        // and 7 remains.
        client()->onConnectionDataArrived(client()->appIdConnId(),
                                          singerAnswer(79, {{22, " 7x"}, {1, "l1"}, {2, "l2"}, {28, "3"}, {44, "l44"},
                                                            {45, "l45"}, {121, "l121"}, {46, "l46"}, {27, "l27"}}));
        const SingerInfo info = mgr()->singerInfo(79);
        QCOMPARE(info.minlevel, 7);
        QCOMPARE(info.maxPicCount, 3);
        QCOMPARE((QList<std::string>{info.songLink, info.songname, info.zoneLink, info.photoZoneLink, info.channelNum,
                                     info.settingLink, info.levelName}),
                 (QList<std::string>{"l1", "l2", "l44", "l45", "l121", "l46", "l27"}));
    }

    // The flag arrives as text and is read as a number. 2 counts as on, so it is not a comparison
    // with 1, and text without digits reads as 0 and so counts as off.
    void nobleNoticeFlag_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("2") << QByteArray("2") << true;
        QTest::newRow("x") << QByteArray("x") << false;
    }

    void nobleNoticeFlag()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, enabled);
        client()->onConnectionDataArrived(client()->appIdConnId(), nobleAnswer(88, {{0, text.toStdString()}}));
        QVERIFY(mgr()->hasNobleInfo(88));
        QCOMPARE(mgr()->nobleInfo(88).noticeEnabled, enabled);
    }

    // The stored column matters as much as the answer, because asking about the light also writes
    // the level into the card manager's map.
    void lightTests_data()
    {
        QTest::addColumn<bool>("singerKey"); // key 20, else key 53
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("stored");  // level in the card manager's map
        QTest::addColumn<int>("storeLines"); // singer: insertSingerUidLvMap lines

        // A zero level means no light, yet it is still stored, as the one insert line shows.
        QTest::newRow("singer 0") << true << QByteArray("0") << false << 0 << 1;
        // Reading stops at the first character that is not part of the number, so "12abc" gives
        // level 12.
        QTest::newRow("singer 12abc") << true << QByteArray("12abc") << true << 12 << 1;
        // The test is for non-zero, not for greater than zero: -3 counts as a light and keeps its
        // sign in the map.
        QTest::newRow("singer -3") << true << QByteArray("-3") << true << -3 << 1;
        // The line count is 0 in both noble rows because only the singer insert is counted here.
        QTest::newRow("noble 0") << false << QByteArray("0") << false << 0 << 0;
        QTest::newRow("noble 105") << false << QByteArray("105") << true << 105 << 0;
    }

    void lightTests()
    {
        QFETCH(bool, singerKey);
        QFETCH(QByteArray, value);
        QFETCH(bool, answer);
        QFETCH(int, stored);
        QFETCH(int, storeLines);
        const UID_T uid = 500;
        m_host.addUser(uid, QStringLiteral("u"), {{std::uint16_t(singerKey ? 20 : 53), value.toStdString()}});
        // This has to run before the level is read in the next check, since the call itself fills
        // the map. Read the other way round, the map would have no entry for the user yet.
        QCOMPARE(singerKey ? client()->hasSingerLight(uid) : client()->hasNobleLight(uid), answer);
        QCOMPARE(singerKey ? mgr()->singerLevel(uid) : mgr()->nobleLevel(uid), stored);
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::insertSingerUidLvMap")), storeLines);
        // The user list belongs to the host and outlives the channel visit, so the row removes its
        // user before the next one adds the same id with another value.
        m_host.channel().users().removeUser(uid);
    }

    // A user who is not listed, or whose data cannot be read, has no light. Neither case writes a
    // log line, which also means that no level is inserted for them.
    void lightTestsWithoutALevel()
    {
        QVERIFY(!client()->hasSingerLight(501)); // not listed
        QVERIFY(!client()->hasNobleLight(501));
        m_host.channel().users().addUserWithBlob(502, QStringLiteral("m"), std::string("\x05\x00\x00", 3));
        QVERIFY(!client()->hasSingerLight(502)); // malformed blob
        QVERIFY(!client()->hasNobleLight(502));
        QCOMPARE(m_host.kit().logs().lines().size(), 0);
    }

    void emptyMicQueueIsReadFourTimes()
    {
        // The timer was started by the entry in init. Emptying the queue now, before the event
        // loop runs, makes sure its first reading already finds nobody.
        m_host.channel().micQueue().setUsers({});
        const QTimer& timer = mgr()->delayReqTimer();
        QVERIFY(timer.isActive());
        // The wait runs the event loop, which the timer needs in order to fire. After four empty
        // readings it stops by itself and no activity request has been sent.
        QTRY_VERIFY_WITH_TIMEOUT(!timer.isActive(), 5000);
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::onDelayReqSingerActInfo"),
                                 QStringLiteral("OnAirCardMgr::onDelayReqSingerActInfo maixulist size=0")),
                 4);
        QCOMPARE(m_host.sentCount(300, 123), 0);

        // A sub-channel change starts a new cycle; a filled queue ends it with one request.
        m_host.channel().micQueue().setUsers({11, 12});
        // The filled queue alone is not what restarts the timer here; the sub-channel change does.
        // Both users then go into a single request, after which the timer stops again.
        m_host.channel().channel().changeSubChannel(7);
        QVERIFY(timer.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!timer.isActive(), 2000);
        QCOMPARE(m_host.sentCount(300, 123), 1);
        // The queue is part of the host and would still hold 11 and 12 in later tests.
        m_host.channel().micQueue().setUsers({});
    }

    // Records carry 32-bit ids while the logged-in user and the hover calls use wider ones. The
    // checks pin down which comparisons cut the wide id first and which use it in full.
    void idsAtOrAbove2To32()
    {
        m_host.kit().commonService().setUid(kHigh + 20005);
        NobleInfo record = noble(20005, false);
        mgr()->OnResNobleInfo(record);
        // For noble records the own id is cut to 32 bits before the comparison: 2^32 + 20005
        // becomes 20005 and matches.
        QVERIFY(mgr()->nobleInfo(20005).isCurUser);
        mgr()->OnResSingerInfo(singer(20005));
        // For singer records the full ids are compared, so the same pair does not match.
        QVERIFY(!mgr()->singerInfo(20005).isCurUser);

        mgr()->OnResSingerActivityInfo({{UID_T(20005), 1}});
        // The look-up cuts the id it is given, so both forms find the single entry stored under
        // 20005.
        QVERIFY(mgr()->isJoinAct(kHigh + 20005));
        QVERIFY(mgr()->isJoinAct(20005));
        mgr()->OnResSingerActivityInfo({{UID_T(20005), 0}}); // a zero state removes nothing
        QVERIFY(mgr()->isJoinAct(20005));

        // The rule keeps the cut id, 7. The hover point lies far off the cursor, so no card should
        // open during these checks.
        mgr()->requestShowCard(kHigh + 7, QPointF(-5000, -5000), NobleCard, nullptr);
        QCOMPARE(mgr()->lastWindowRule().uid, 7u);
        m_host.clearLogs();
        // The call compares its id with the one in the rule. As both are 7, the line about a
        // different user must not appear.
        mgr()->infoComeShowWindow(7); // the same rule user
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::infoComeShowWindow")), 0);
    }

    // The rows sit on both sides of the limit: 10 pixels still shows the card, 11 does not, and
    // negative distances check the other direction. A height of 0 stands for no card at all.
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
        // The cursor starts exactly on the hover point, so the distance later is just the moved
        // value of the row.
        QCursor::setPos(200, 200);
        mgr()->requestShowCard(uid, QPointF(200, 200), kind, nullptr);
        // The rows share user 10001, and each expects its record to be missing at first. That
        // relies on the leave in cleanup dropping what the previous row stored.
        QVERIFY(!m_host.cardFrame());
        // A singer card needs the singer record and the noble record, a noble card only the
        // latter. Both requests go out at once, not one after the other's answer.
        QCOMPARE(m_host.sentCount(32, 0), kind == 0 ? 1 : 0); // both leave together
        QCOMPARE(m_host.sentCount(32, 2), 1);

        // The axes move in opposite directions, so each row tries a positive and a negative offset
        // together. A move of 10 puts the cursor at (210, 190).
        QCursor::setPos(200 + moved, 200 - moved);
        if (kind == 0) {
            mgr()->OnResSingerInfo(singer(10001));
            mgr()->infoComeShowWindow(uid);
            QVERIFY(!m_host.cardFrame()); // the noble record is still missing
        }
        // The last record still needed in both kinds of row. Its arrival is what triggers the
        // decision, with no further call from the test.
        NobleInfo record = noble(10001, medals);
        mgr()->OnResNobleInfo(record);
        // Whether a card exists is checked before its size, so the rows that expect none never
        // touch a null pointer.
        KivFrameWindow* card = m_host.shownCard();
        QCOMPARE(card != nullptr, height != 0);
        if (height)
            QCOMPARE(card->size(), QSize(270, height));
        m_host.closeCard();

        // Both cached: the next hover shows at once.
        QCursor::setPos(50, 50);
        // The record was kept even in rows where the cursor had moved too far, so this hover has
        // nothing to wait for and the card must open for each row.
        mgr()->requestShowCard(uid, QPointF(50, 50), kind, nullptr);
        QVERIFY(m_host.shownCard());
        m_host.closeCard();
    }

    void recordForAnotherUser()
    {
        // User 3 becomes the one a card is wanted for. A record for user 4 must then be turned
        // down, with a line that names both ids.
        mgr()->requestShowCard(3, QPointF(0, 0), 1, nullptr);
        mgr()->infoComeShowWindow(4);
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::infoComeShowWindow"),
                                 QStringLiteral("info come but info.uid=4 not equal lastShowuid=3")),
                 1);
    }

    // Reading the answers used here: the first field is 0 for subscribing and 1 for cancelling,
    // the second is non-zero on failure, the third is the subscriber and the last the noble
    // concerned.
    void subscriptionAnswers()
    {
        NobleInfo record = noble(31, false);
        mgr()->OnResNobleInfo(record);
        auto& repaints = m_host.channel().indicators();
        // Storing the record may ask for a repaint as well. Clearing here leaves only those caused
        // by the subscription answers.
        repaints.clearRepaints();

        mgr()->OnResSubInfo(SubInfo{0, 0, 999, 1, 31}); // another subscriber
        QVERIFY(!mgr()->nobleInfo(31).subscribed);
        QCOMPARE(repaints.repaints().size(), 0);

        // The subscriber id in the answer has 32 bits, hence the cast of the own id. Only an
        // answer for the logged-in user changes the record.
        mgr()->OnResSubInfo(SubInfo{0, 0, std::uint32_t(kMyUid), 1, 31});
        QVERIFY(mgr()->nobleInfo(31).subscribed);
        // A cancel that failed must leave the subscription as it was: the flag stays true and the
        // failure is logged.
        mgr()->OnResSubInfo(SubInfo{1, 7, std::uint32_t(kMyUid), 1, 31}); // failed cancel
        QVERIFY(mgr()->nobleInfo(31).subscribed);
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::OnResSubInfo"), QStringLiteral(u"取消订阅失败")), 1);
        mgr()->OnResSubInfo(SubInfo{0, 0, std::uint32_t(kMyUid), 1, 32}); // no record: repaint only
        QVERIFY(!mgr()->hasNobleInfo(32));
        // The total over the three answers meant for this user. The one for subscriber 999 was
        // already shown to add none.
        QCOMPARE(repaints.repaints().size(), 3);
        QCOMPARE(repaints.repaints().last().view, IndicatorView::MicQueue);
        QCOMPARE(repaints.repaints().last().uids, QSet<UID_T>{32});
    }

    void medalsAndPictureKeys()
    {
        mgr()->addMedalInfo(MedalInfo{16, QStringLiteral("http://127.0.0.1:1/pictures/medal/16.png"), QString()});
        // The first entry for a medal id wins. Adding 16 again with another address must change
        // nothing.
        mgr()->addMedalInfo(MedalInfo{16, QStringLiteral("http://127.0.0.1:1/pictures/medal/other.png"), QString()});
        MedalInfo out;
        mgr()->getMedalInfo(16, out);
        QCOMPARE(out.smallImageUrl, QStringLiteral("http://127.0.0.1:1/pictures/medal/16.png"));

        // A finished download is matched by its key, which must be the picture kind, an underscore
        // and the id. One part too many or a missing id is ignored, so the path stays empty until
        // "medalImageSmall_16" arrives.
        mgr()->onDownloadDoneSig(0, QStringLiteral("medalImageSmall_16_x"), QString(), QStringLiteral("/a"));
        mgr()->onDownloadDoneSig(0, QStringLiteral("carImage"), QString(), QStringLiteral("/b"));
        mgr()->getMedalInfo(16, out);
        QVERIFY(out.imagePath.isEmpty());
        mgr()->onDownloadDoneSig(0, QStringLiteral("medalImageSmall_16"), QString(), QStringLiteral("/c"));
        mgr()->getMedalInfo(16, out);
        QCOMPARE(out.imagePath, QStringLiteral("/c"));
    }

    // A photo counts as a repeat only if both address and user agree, and the user is compared at
    // full width. Nothing leaves the local machine, as the addresses point to a closed port.
    void photoRepeatsAreQueuedAndListedOnce()
    {
        const QString a = QStringLiteral("http://127.0.0.1:1/pictures/photo/a.png");
        const QString b = QStringLiteral("http://127.0.0.1:1/pictures/photo/b.png");
        // The first photo starts at once and is no longer part of the queue.
        client()->insertDownloadQueue(a, 5); // under way
        client()->insertDownloadQueue(a, 5);
        client()->insertDownloadQueue(b, 5); // waiting
        client()->insertDownloadQueue(b, 5);
        client()->insertDownloadQueue(b, 6); // another user's
        client()->insertDownloadQueue(b, kHigh + 5);
        QVERIFY(client()->isDownloading());
        // Three are waiting: b for user 5, for user 6 and for 2^32 + 5. The running download of a
        // is not counted, which makes four attempts and four failure lines in the end.
        QCOMPARE(client()->queuedDownloads(), 3);
        QTRY_VERIFY(!client()->isDownloading()); // all fail against a closed port
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::DownloadFileDone"),
                                 QStringLiteral("download user image failed")),
                 4);
        client()->insertDownloadQueue(a, 5); // a failed photo may be asked for again
        QVERIFY(client()->isDownloading());

        SingerInfo record = singer(51);
        record.photos = {PhotoItem{"u1", ""}, PhotoItem{"u2", ""}};
        mgr()->OnResSingerInfo(record);
        // The same path reported twice is listed once, and the list keeps the order of arrival.
        mgr()->onSingerImageDownloaded(QStringLiteral("/c/u1"), 51);
        mgr()->onSingerImageDownloaded(QStringLiteral("/c/u1"), 51);
        mgr()->onSingerImageDownloaded(QStringLiteral("/c/u2"), 51);
        QCOMPARE(mgr()->singerInfo(51).imagePaths, (QList<QString>{QStringLiteral("/c/u1"), QStringLiteral("/c/u2")}));
    }

    void downloaderQueue()
    {
        // One downloader serves the whole process, so it can still be working on pictures that
        // earlier tests asked for.
        CommonDownload* downloader = CommonDownload::instance();
        QTRY_VERIFY(!downloader->isBusy()); // what earlier tests queued has failed by now
        const QString url = QStringLiteral("http://127.0.0.1:1/pictures/car/7.png");
        // An empty path means that the picture is not on disk yet and has been queued. The second
        // identical call gets the same answer but adds no entry.
        QCOMPARE(downloader->getImgPath(0, QStringLiteral("carImage_7"), url), QString());
        QCOMPARE(downloader->getImgPath(0, QStringLiteral("carImage_7"), url), QString());
        QCOMPARE(downloader->queueSize(), 1);
        // Same key, different address: this is a separate entry. An empty address, tried next, is
        // not queued at all.
        downloader->getImgPath(0, QStringLiteral("carImage_7"), url + QStringLiteral("?v=2"));
        QCOMPARE(downloader->queueSize(), 2);
        downloader->getImgPath(0, QStringLiteral("carImage_8"), QString());
        QCOMPARE(downloader->queueSize(), 2);
        // Attached before the event loop runs again, so a signal from either download would be
        // caught.
        QSignalSpy done(downloader, &CommonDownload::downloadDoneSig);
        QTRY_VERIFY(!downloader->isBusy()); // both fail: dropped, nothing signalled
        QCOMPARE(done.size(), 0);
        QCOMPARE(downloader->queueSize(), 0);
    }

    // The name starts after the last slash or backslash, whichever comes later, and ends at the
    // first dot behind it.
    void fileNames_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("extension cut at first dot") << "http://h/p/medal_12.small.png" << "medal_12";
        QTest::newRow("backslash later") << "http://h/p\\x.png" << "x";
        QTest::newRow("ends with slash") << "http://h/p/" << "";
        QTest::newRow("no separator") << "medal.png" << "";
        // A separator at index 0 is treated like no separator, so the name is empty although text
        // follows.
        QTest::newRow("separator at 0") << "/medal.png" << "";
        // A dot at the very start of the name is not taken as the beginning of an extension.
        QTest::newRow("leading dot kept") << "http://h/.hidden" << ".hidden";
    }

    void fileNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(fileNameFromUrl(url), name);
    }

    // Lays out one example for each rule of the clean-up. The current folder loses its files but
    // keeps its sub-folders, folders named with the prefix and digits only go entirely, other
    // names stay, and links are removed without following them.
    void cleaning()
    {
        // Stands for data that does not belong to the cache. Links inside the cache point here,
        // and both files must survive.
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        QVERIFY(touch(outside.filePath(QStringLiteral("keep.txt"))));
        QVERIFY(QDir(outside.path()).mkdir(QStringLiteral("d")));
        QVERIFY(touch(outside.filePath(QStringLiteral("d/inner.txt"))));

        // The names below are appended without a separator, so the path returned must already end
        // with one.
        const QString root = KtUtility::AppDataPath::GetCachePath();
        QDir cache(root);
        // The public number of the logged-in user is not known: the folder is glimmeriximg/0.
        QVERIFY(cache.mkpath(QStringLiteral("glimmeriximg/0/sub")));
        QVERIFY(touch(root + QStringLiteral("glimmeriximg/0/a.png")));
        QVERIFY(touch(root + QStringLiteral("glimmeriximg/0/sub/b.png")));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("keep.txt")), root + QStringLiteral("glimmeriximg/0/link")));
        QVERIFY(cache.mkpath(QStringLiteral("glimmeriximg12345/deep")));
        QVERIFY(touch(root + QStringLiteral("glimmeriximg12345/deep/c.png")));
        // The trailing letter keeps this folder from counting as prefix plus digits. It must stay,
        // while glimmeriximg12345 goes.
        QVERIFY(cache.mkpath(QStringLiteral("glimmeriximg12345a")));
        // The name qualifies for removal, but it is a link to a folder. A recursive delete that
        // followed it would remove d/inner.txt outside the cache.
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("d")), root + QStringLiteral("glimmeriximg999")));

        OnAirCardMgr::_cleanImageCache();

        QVERIFY(!QFileInfo::exists(root + QStringLiteral("glimmeriximg/0/a.png")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("glimmeriximg/0/sub/b.png"))); // sub-folders stay
        // Asks about the link itself. QFileInfo::exists follows links and would answer for the
        // target, which is meant to stay.
        QVERIFY(!QFileInfo(root + QStringLiteral("glimmeriximg/0/link")).isSymLink());
        QVERIFY(QFileInfo::exists(root + QStringLiteral("glimmeriximg")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("glimmeriximg12345")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("glimmeriximg12345a")));
        QVERIFY(!QFileInfo(root + QStringLiteral("glimmeriximg999")).isSymLink()); // the link went
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("keep.txt"))));    // its targets stay
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("d/inner.txt"))));
    }

    // Here the cache folder itself is a link. Its sub-folder 0 would be the one to empty, so the
    // file in it shows whether the clean-up steps through the link.
    void cleaningNeverLeavesTheCachePath()
    {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        QVERIFY(QDir(outside.path()).mkdir(QStringLiteral("0")));
        QVERIFY(touch(outside.filePath(QStringLiteral("0/precious.txt"))));
        const QString root = KtUtility::AppDataPath::GetCachePath();
        // The cleaning test leaves a real folder under this name, and a link cannot be created
        // while it exists.
        QDir(root + QStringLiteral("glimmeriximg")).removeRecursively();
        QVERIFY(QFile::link(outside.path(), root + QStringLiteral("glimmeriximg")));

        OnAirCardMgr::_cleanImageCache();
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("0/precious.txt"))));
        // Removes only the link, not the folder it points to, and leaves the cache path free for
        // later tests.
        QFile::remove(root + QStringLiteral("glimmeriximg"));
    }

    // The rows with stored set to false expect the parser to refuse the reply. Their remaining
    // columns are fillers, since the test returns before reading them.
    void levelReplyWalk_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("singer");
        QTest::addColumn<uint>("minLevel");
        QTest::addColumn<uint>("maxLevel");
        QTest::addColumn<uint>("noble");
        QTest::addColumn<QString>("expire");

        // Wraps the given fields in a reply whose result comes before the level map, with one node
        // named after the user. Both texts are filled in by one arg call, so percent signs in the
        // inserted text cannot be taken for placeholders.
        const auto reply = [](const char* user, const char* fields) {
            return QStringLiteral("{\"result\":\"0\",\"levelOrderMap\":[{\"%1\":[{%2}]}]}")
                .arg(QLatin1String(user), QLatin1String(fields));
        };
        // The expiry keeps only the date and loses the leading zeros: 2015-03-09 08:00:00 becomes
        // 2015/3/9.
        QTest::newRow("simulator shape")
            << reply("12345", "\"noble\":\"3\",\"expire_date\":\"2015-03-09 08:00:00\",\"is_singer\":\"true\","
                              "\"max_level\":\"7\",\"min_level\":\"3\"")
            << true << true << 3u << 7u << 3u << "2015/3/9";
        QTest::newRow("result 1") << QStringLiteral("{\"result\":\"1\",\"levelOrderMap\":[]}") << false << true << 0u
                                  << 0u << 0u << "";
        // The node name has to equal the user id in full. 123 is only the beginning of 12345 and
        // must not match.
        QTest::newRow("other user node") << reply("123", "\"max_level\":\"7\"") << false << true << 0u << 0u << 0u << "";
        // Once is_singer is false, the max_level of 20 that follows is not taken over and stays 0.
        // The record still counts as stored.
        QTest::newRow("non-singer first")
            << reply("12345", "\"is_singer\":\"false\",\"max_level\":\"20\"") << true << false << 0u << 0u << 0u << "";
        // An unreadable number gives 0 for that field alone. As is_singer is absent here, the row
        // also fixes its default, which is true.
        QTest::newRow("noble abc")
            << reply("12345", "\"min_level\":\"3\",\"max_level\":\"7\",\"noble\":\"abc\"") << true << true << 3u << 7u
            << 0u << "";
        // A date without a time of day is not accepted as an expiry. The field stays empty, but
        // the rest of the record is kept.
        QTest::newRow("date alone") << reply("12345", "\"expire_date\":\"2015-03-09\"") << true << true << 0u << 0u
                                    << 0u << "";
        // Read in a zone with daylight saving (below): 02:30 on that day does not exist
        // as a local time, and the date must survive that.
        QTest::newRow("skipped local hour") << reply("12345", "\"expire_date\":\"2015-03-29 02:30:00\"") << true
                                            << true << 0u << 0u << 0u << "2015/3/29";
        // An impossible hour makes the whole time stamp unreadable, so the date part is not used
        // either.
        QTest::newRow("hour 25") << reply("12345", "\"expire_date\":\"2015-03-09 25:00:00\"") << true << true << 0u
                                 << 0u << 0u << "";
        QTest::newRow("not json") << QStringLiteral("{\"result\":") << false << true << 0u << 0u << 0u << "";
        QTest::newRow("members swapped")
            << QStringLiteral("{\"levelOrderMap\":[],\"result\":\"0\"}") << false << true << 0u << 0u << 0u << "";
    }

    void levelReplyWalk()
    {
        QFETCH(QString, json);
        QFETCH(bool, stored);
        // A POSIX rule needs no zone database: clocks go from 02:00 to 03:00 on the
        // last Sunday of March.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        // Kept together with the flag above, because an unset variable and an empty one both read
        // as an empty value but have to be restored differently.
        const QByteArray zone = qgetenv("TZ");
        // In POSIX notation the sign is reversed, so CET-1 is one hour ahead of UTC. M3.5.0 is the
        // last Sunday of March, which in 2015 was the 29th, the day used in the skipped-hour row.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        // The C library may keep the zone it has already read; this makes it take up the changed
        // variable.
        tzset();
        LevelOrderInfo info;
        // The result is only noted here and checked after the zone is restored. A failing QCOMPARE
        // returns from the function at once and would leave the altered zone to all later tests.
        const bool parsed = glimmerix::parseLevelReply(json, 12345, info);
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(parsed, stored);
        if (!stored)
            return;
        QFETCH(bool, singer);
        QFETCH(uint, minLevel);
        QFETCH(uint, maxLevel);
        QFETCH(uint, noble);
        QFETCH(QString, expire);
        QCOMPARE(info.uid, 12345u);
        QCOMPARE(info.isSinger, singer);
        QCOMPARE(info.minLevel, minLevel);
        QCOMPARE(info.maxLevel, maxLevel);
        QCOMPARE(info.noble, noble);
        QCOMPARE(info.expireDate, expire);
    }

    // Letters, digits and the four marks - . _ ~ pass unchanged. Everything else is encoded byte
    // by byte from UTF-8 with upper-case hex digits, and a blank becomes %20, not a plus sign.
    void jumpEncoding_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("reserved") << "http://a/b?c=d&e f" << "http%3A%2F%2Fa%2Fb%3Fc%3Dd%26e%20f";
        QTest::newRow("unreserved") << "AZaz09-._~" << "AZaz09-._~";
        QTest::newRow("utf-8") << QString::fromUtf8("\xc3\xa9") << "%C3%A9";
    }

    void jumpEncoding()
    {
        QFETCH(QString, page);
        QFETCH(QString, encoded);
        const EntProtocol service(nullptr, nullptr, nullptr);
        const QString address = QString::fromStdWString(service.jumpAddress(page, L"TK"));
        // Host and page must go in through one arg call with two values. The encoded page contains
        // sequences such as %2F and %3A, which a second, chained arg call could mistake for
        // placeholders.
        QCOMPARE(address, QStringLiteral("http://%1/lgn/jump/authentication.do?ticket=TK&appid=5060&busiUrl=%2"
                                         "&action=authenticate")
                              .arg(service.loginServiceHost(), encoded));
    }

    // Pages wait in order of request, and each matching ticket opens exactly one. A ticket with
    // another number opens nothing and leaves both pages waiting.
    void ticketQueue()
    {
        EntProtocol service(nullptr, nullptr, nullptr);
        // The list of opened addresses belongs to the shared kit and may hold entries from before,
        // so the checks count from here.
        const int before = m_host.kit().openedUrls().size();
        service.openUrlWithTicket(QStringLiteral("http://127.0.0.1/one"));
        service.openUrlWithTicket(QStringLiteral("http://127.0.0.1/two"));
        service.onTicketArriveSignal(30029, L"secret-ticket");
        QCOMPARE(m_host.kit().openedUrls().size(), before);
        service.onTicketArriveSignal(30028, L"secret-ticket");
        QCOMPARE(m_host.kit().openedUrls().size(), before + 1);
        QVERIFY(m_host.kit().openedUrls().last().contains(QStringLiteral("busiUrl=http%3A%2F%2F127.0.0.1%2Fone")));
        QCOMPARE(service.pendingPageCount(), 1);
        service.onTicketArriveSignal(30028, L"secret-ticket");
        QVERIFY(m_host.kit().openedUrls().last().contains(QStringLiteral("%2Ftwo")));
        service.onTicketArriveSignal(30028, L"secret-ticket"); // nothing waits: dropped
        QCOMPARE(m_host.kit().openedUrls().size(), before + 2);
        // The ticket is part of the opened address, but it must not turn up in a log line.
        for (const auto& line : m_host.kit().logs().lines())
            QVERIFY2(!line.text.contains(QStringLiteral("secret-ticket")), qPrintable(line.text));
    }

    void videoStreamState()
    {
        GlimmerixHandle handle(nullptr);
        QSignalSpy spy(&handle, &GlimmerixHandle::updateUsersLight);
        // Puts the action name and its JSON argument together the way the handle expects them,
        // separated by a bar.
        const auto state = [&](const QString& json) {
            handle.onGlimmerixTicketAction(4, 5, QStringLiteral("VideoStreamState|") + json);
        };
        const QString on1122 = QStringLiteral("{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"11\",\"22\"]}");
        state(on1122);
        QVERIFY(handle.isMultiVideo());
        QCOMPARE(handle.videoTogetherUids(), (QList<UID_T>{11, 22}));
        QCOMPARE(spy.size(), 1);
        // The signal carries the users whose rows need repainting: the old list and the new one
        // combined. Nobody was listed before, so these are just 11 and 22.
        QCOMPARE(spy.last().first().value<QSet<UID_T>>(), (QSet<UID_T>{11, 22}));
        state(on1122);
        QCOMPARE(spy.size(), 1); // unchanged

        state(QStringLiteral("{\"BMultiVideo\":\"false\",\"VideoTogetherUids\":[\"11\"]}"));
        QVERIFY(!handle.isMultiVideo());
        // With multi-video off, the list sent along is ignored and 11 is not kept. The signal then
        // names 11 and 22, whose badges have to disappear.
        QVERIFY(handle.videoTogetherUids().isEmpty());
        QCOMPARE(spy.last().first().value<QSet<UID_T>>(), (QSet<UID_T>{11, 22}));
        QVERIFY(!handle.isInVideoTogether(11));

        // The value true is accepted in any case, unlike the action name, which is checked further
        // down.
        state(QStringLiteral("{\"BMultiVideo\":\"TRUE\",\"VideoTogetherUids\":[\"22\",\"33\"]}"));
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.last().first().value<QSet<UID_T>>(), (QSet<UID_T>{22, 33}));
        // The users are compared as a list, so 33, 22 after 22, 33 counts as a change although the
        // same two are meant.
        state(QStringLiteral("{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"33\",\"22\"]}"));
        QCOMPARE(spy.size(), 4); // the order differs
        QVERIFY(handle.isInVideoTogether(33));

        handle.clearVideoTogetherUids(0);
        QVERIFY(!handle.isInVideoTogether(33));
        state(QStringLiteral("{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"33\",\"22\"]}"));
        QCOMPARE(spy.size(), 5); // counts as a change after the clear

        // Text that is not a number is not skipped but becomes user 0. This is also the sixth and
        // last change that the spy records.
        state(QStringLiteral("{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"a\"]}"));
        QCOMPARE(handle.videoTogetherUids(), (QList<UID_T>{0}));

        m_host.clearLogs();
        // The argument is split at each bar and must give exactly two parts: a name and its data.
        // This one gives three, the next gives one.
        handle.onGlimmerixTicketAction(4, 5, QStringLiteral("VideoStreamState|a|b"));
        handle.onGlimmerixTicketAction(4, 5, QStringLiteral("VideoStreamState"));
        handle.onGlimmerixTicketAction(4, 6, QStringLiteral("x"));
        handle.onGlimmerixTicketAction(4, 5, QStringLiteral("videostreamstate|{\"BMultiVideo\":\"false\"}"));
        const QString tag = QStringLiteral("GlimmerixHandle::onGlimmerixTicketAction");
        QCOMPARE(m_host.logCount(tag, QStringLiteral("ticket args size is error. size = 3")), 1);
        QCOMPARE(m_host.logCount(tag, QStringLiteral("ticket args size is error. size = 1")), 1);
        QCOMPARE(m_host.logCount(tag, QStringLiteral("scene or action type is invalid. scene=4, actionType=6")), 1);
        QVERIFY(handle.isMultiVideo()); // the lower-case name did nothing
        QCOMPARE(spy.size(), 6);
    }

    // Noble values from 101 to 107 show their badge only in the user's own row; other values show
    // it for everyone. The rows for 100 and 108 sit just outside that range.
    void nobleBadgeWidth_data()
    {
        QTest::addColumn<int>("nobleValue");
        QTest::addColumn<quint64>("myUid");
        QTest::addColumn<quint64>("rowUid");
        QTest::addColumn<int>("width");

        QTest::newRow("105 own row") << 105 << quint64(600) << quint64(600) << 16;
        QTest::newRow("105 other row") << 105 << quint64(600) << quint64(601) << 0;
        QTest::newRow("101 own row") << 101 << quint64(600) << quint64(600) << 16;
        QTest::newRow("107 other row") << 107 << quint64(600) << quint64(601) << 0;
        QTest::newRow("100 other row") << 100 << quint64(600) << quint64(601) << 16;
        QTest::newRow("108 other row") << 108 << quint64(600) << quint64(601) << 16;
        QTest::newRow("7 other row") << 7 << quint64(600) << quint64(601) << 16;
        QTest::newRow("41002 other row") << 41002 << quint64(600) << quint64(601) << 16;
        // Both ids are the same here, yet no badge is expected: the own-row check recognises ids
        // below 2^32 only.
        QTest::newRow("105 own row, id 2^32+600") << 105 << quint64(kHigh + 600) << quint64(kHigh + 600) << 0;
    }

    void nobleBadgeWidth()
    {
        QFETCH(int, nobleValue);
        QFETCH(quint64, myUid);
        QFETCH(quint64, rowUid);
        QFETCH(int, width);
        // Makes the row the user's own or someone else's. init sets the usual id again before the
        // next row.
        m_host.kit().commonService().setUid(myUid);
        m_host.addUser(rowUid, QStringLiteral("n"), {{53, std::to_string(nobleValue)}});
        // The badge is registered in both views and has to follow the same rule in each.
        for (const IndicatorView view : {IndicatorView::OnAirCard, IndicatorView::UserList}) {
            const auto row = m_host.kit().painter().paintRow(view, rowUid);
            bool found = false;
            for (const auto& cell : row.cells) {
                if (!cell.handlerClass.startsWith(QStringLiteral("GlimmerixOnNoble")))
                    continue;
                found = true;
                QCOMPARE(cell.width, width);
                QCOMPARE(cell.painted, double(width));
            }
            // Without this, a row with no noble cell at all would pass, because the loop above
            // would never compare anything.
            QVERIFY(found);
        }
        m_host.channel().users().removeUser(rowUid);
    }

    void nobleHoverThreshold_data()
    {
        QTest::addColumn<int>("nobleValue");
        QTest::addColumn<bool>("card");
        QTest::newRow("10000") << 10000 << true;
        QTest::newRow("10001") << 10001 << false;
    }

    void nobleHoverThreshold()
    {
        QFETCH(int, nobleValue);
        QFETCH(bool, card);
        // Gives each row its own user, 10700 and 10701, so a rule left by one can never be taken
        // for the other's.
        const UID_T uid = 700 + UID_T(nobleValue);
        m_host.addUser(uid, QStringLiteral("h"), {{53, std::to_string(nobleValue)}});
        m_host.kit().painter().hover(IndicatorView::OnAirCard, uid, -1, QPoint(10, 10),
                                     m_host.channel().getWidget());
        // Looks at the rule and not at a window: no record is stored for this user, so the hover
        // only notes whom a card is wanted for.
        QCOMPARE(mgr()->lastWindowRule().uid == std::uint32_t(uid), card);
        if (card)
            QCOMPARE(mgr()->lastWindowRule().kind, 1);
    }

    void singerLevelPictureCap()
    {
        // Lists user 800 again with another level and returns the picture painted for it. The
        // following checks compare pictures, as the level itself is not visible in the row.
        const auto badge = [&](const char* level) {
            m_host.addUser(800, QStringLiteral("s"), {{20, level}});
            return m_host.kit().painter().paintRow(IndicatorView::OnAirCard, 800).image;
        };
        const QImage fifty = badge("50");
        // Without the bundled pictures all badges could come out equally blank, and the
        // comparisons below would hold for the wrong reason.
        QVERIFY2(QFile::exists(QStringLiteral(":/theme/entglimmerix/resources/image/newlv/small/50.png")),
                 "the picture bundle is compiled in");
        QCOMPARE(badge("51"), fifty);
        QCOMPARE(badge("1000"), fifty);
        // Read as unsigned, -3 is a number far above 50 and so falls under the same cap.
        QCOMPARE(badge("-3"), fifty); // compared unsigned
        // Shows that 50 is where the cap starts and that different levels really do paint
        // different pictures.
        QVERIFY(badge("49") != fifty);
        QVERIFY(badge("0") != badge("1"));
        m_host.addUser(801, QStringLiteral("s"), {});
        QCOMPARE(m_host.kit().painter().paintRow(IndicatorView::OnAirCard, 801).cells.first().width, 0);
    }

    void micQueueBadge()
    {
        HostComponentLevelService& service = m_host.kit().componentLevelService();
        m_host.addUser(900, QStringLiteral("v"), {{20, "5"}});
        m_host.addUser(901, QStringLiteral("w"), {});
        // The holder is named in the video list below as well, which allows the check that holding
        // the mic excludes a user from being a peer.
        m_host.channel().micQueue().setHolder(902);
        // Raised through the service and not on a handle, so the path from the service to the
        // component's own handler is covered too.
        service.ticketActions().raise(
            4, 5, QStringLiteral("VideoStreamState|{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"900\",\"901\",\"902\"]}"));
        QVERIFY(GlimmerixOnMaixu::isVideoTogetherPeer(900));
        QVERIFY(!GlimmerixOnMaixu::isVideoTogetherPeer(902)); // holds the mic

        HeadlessRowPainter& painter = m_host.kit().painter();
        auto row = painter.paintRow(IndicatorView::MicQueue, 900);
        QCOMPARE(row.cells.first().width, 61);
        QCOMPARE(row.cells.first().painted, 61.0);
        // The reported width follows the singer light, while the video button is painted
        // regardless. The two numbers may therefore differ in this view.
        row = painter.paintRow(IndicatorView::MicQueue, 901); // no singer light: width 0, button anyway
        QCOMPARE(row.cells.first().width, 0);
        QCOMPARE(row.cells.first().painted, 61.0);

        m_host.clearSent();
        painter.click(IndicatorView::MicQueue, 900, 10);
        QCOMPARE(m_host.sentCount(300, 101), 1);
        // Turns row 900 into the user's own. The count staying at 1 shows that the second click
        // sent nothing.
        m_host.kit().commonService().setUid(900);
        painter.click(IndicatorView::MicQueue, 900, 10); // own row: nothing
        QCOMPARE(m_host.sentCount(300, 101), 1);

        // User 903 has joined the activity but is not in the video list, so the row shows the
        // small mark in place of the button.
        mgr()->OnResSingerActivityInfo({{UID_T(903), 1}});
        m_host.addUser(903, QStringLiteral("j"), {});
        QCOMPARE(painter.paintRow(IndicatorView::MicQueue, 903).cells.first().painted, 16.0); // the heart
        // The video state is read through a static function and would otherwise carry over into
        // whatever runs next.
        service.ticketActions().raise(4, 5, QStringLiteral("VideoStreamState|{\"BMultiVideo\":\"false\"}"));
    }
};

// Creates the application object that cursor, pictures and painting depend on. The generated file
// below is needed because the class with Q_OBJECT is defined in a source file; it holds the
// meta-object through which Qt Test finds the slots.
QTEST_MAIN(TestCardUnits)
#include "tst_card_units.moc"
