// The protocol client from inside: requests and their suppression, answers fed to it
// as the service connections would hand them over, the light tests on the users'
// property blobs and the photo queue.

#include "cardtestcase.h"
#include "glimmerixtestmain.h"

#include "GlimmerixProtocol.h"
#include "onaircardmgr.h"

#include "glimmerixwire/answers.h"
#include "protocol/catalogue.h"

#include <QSignalSpy>
#include <QtTest>

using namespace cardtest;

namespace {

// Builds the bytes that the tests feed to onConnectionDataArrived: the property map goes into the
// light info, that into the 32/1 answer body for uid, and the envelope goes round it. A key left
// out of props is absent from the answer, which is how the tests reach the missing-property paths.
std::string singerAnswer(std::uint32_t uid, const std::map<std::uint32_t, std::string>& props)
{
    sox::tagResCardLightInfo info;
    info.props = props;
    return sox::answer::envelope(32, 1, sox::answer::singerInfoAnswerBody(true, uid, info));
}

// Here the uid travels inside the info struct, while the singer answer passes it to the body
// builder separately.
std::string nobleAnswer(std::uint32_t uid, const std::map<std::uint32_t, std::string>& props)
{
    sox::tagResNobleInfo info;
    info.uid = uid;
    info.props = props;
    return sox::answer::envelope(32, 3, sox::answer::nobleInfoAnswerBody(info));
}

} // namespace

// The tests call client() directly or by way of mgr() and then read what m_host recorded: requests
// sent, log lines and users. The checks are mostly exact counts, so a test that reuses a request
// type or log tag has to clear the record in between.
class TestProtocolClient : public CardTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void requestSuppression()
    {
        client()->ReqSingerInfo(0);
        QCOMPARE(m_host.sentCount(32, 0), 0); // equals the initial last user
        // The filter remembers the last user only, not the users already asked for. The sequence
        // 5, 5, 6, 5 therefore sends 5, 6 and 5: one request after the first pair, three in the
        // end.
        client()->ReqSingerInfo(5);
        client()->ReqSingerInfo(5);
        QCOMPARE(m_host.sentCount(32, 0), 1);
        client()->ReqSingerInfo(6);
        client()->ReqSingerInfo(5);
        QCOMPARE(m_host.sentCount(32, 0), 3);
        // ReqNobleInfo has no such filter, so a repeat goes out again. For nobles the suppression
        // sits in the manager's queryNobleInfo, checked next.
        client()->ReqNobleInfo(9);
        client()->ReqNobleInfo(9);
        QCOMPARE(m_host.sentCount(32, 2), 2);

        // Drops the two 32/2 requests counted above, so that the next count covers the manager's
        // queries alone. Of the four queries 41, 41, 42, 41 only the second is held back, which
        // gives three. They return false because no noble answer has arrived.
        m_host.clearSent();
        QVERIFY(!mgr()->queryNobleInfo(41)); // A
        QVERIFY(!mgr()->queryNobleInfo(41)); // A again: no request
        QVERIFY(!mgr()->queryNobleInfo(42)); // B
        QVERIFY(!mgr()->queryNobleInfo(41)); // A: asked again
        QCOMPARE(m_host.sentCount(32, 2), 3);
    }

    void activityRequestCarriesASet()
    {
        // Four ids go in and two come out. The repeated 9 collapses in the set, and the set holds
        // 32-bit ids, so kHigh + 3 becomes 3 and merges with the plain 3.
        client()->ReqSingerActivityInfo({9, 3, 9, kHigh + 3});
        QCOMPARE(m_host.sentCount(300, 123), 1);
        // The request is nested: the sent body unpacks to a PAppActionEx, whose data field holds
        // the packed query. Both layers have to be opened before the ids can be compared.
        sox::PAppActionEx action;
        action.unpack(m_host.sent().back().body);
        sox::PActivityBatchQuerySingerInfoReq req;
        sox::answer::unpack(action.data, req);
        QCOMPARE(req.uids, (std::set<std::uint32_t>{3, 9}));
        // The logged uids_size is the count after merging, 2, and not the 4 ids passed in.
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::ReqSingerActivityInfo"),
                                 QStringLiteral(
                                     "CGlimmerixProtocol Req PActivityBatchQuerySingerInfoReq:act_id=20140520; "
                                     "uids_size=2")),
                 1);
    }

    void unpackErrors()
    {
        sox::tagResCardLightInfo info;
        info.props = {{22, "4"}};
        const std::string body = sox::answer::singerInfoAnswerBody(true, 77, info);
        const uint connId = client()->appIdConnId();
        // Only the body is cut in half, and the envelope is then built round the shortened body.
        // The envelope itself therefore still unpacks, the types 32 and 1 are known, and the error
        // line can name them.
        client()->onConnectionDataArrived(connId, sox::answer::envelope(32, 1, body.substr(0, body.size() / 2)));
        const auto lines = m_host.kit().logs().withTag(QStringLiteral("CGlimmerixProtocol::onConnectionDataArrived"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().module, QStringLiteral("CGlimmerixProtocol_UnpackError"));
        QVERIFY2(lines.first().text.startsWith(QStringLiteral("maxType:32 minType:1 UnpackError:")),
                 qPrintable(lines.first().text));
        // An answer that fails to unpack must leave no record behind, or the manager would take
        // the user as already known.
        QVERIFY(!mgr()->hasSingerInfo(77));

        // The next failure logs under the same tag, so without clearing, the check for exactly one
        // line would count both.
        m_host.clearLogs();
        // Two bytes do not make an envelope. The failure comes before any type is known, and the
        // log line names the connection instead.
        client()->onConnectionDataArrived(connId, std::string("\x01\x02", 2));
        const auto envelopeLines =
            m_host.kit().logs().withTag(QStringLiteral("CGlimmerixProtocol::onConnectionDataArrived"));
        QCOMPARE(envelopeLines.size(), 1);
        QVERIFY(envelopeLines.first().text.startsWith(QStringLiteral("connId:%1 UnpackError:").arg(connId)));
    }

    void singerAnswerFields()
    {
        // Only key 2, the song name, is present. The absent keys 22 and 28 leave minlevel and
        // maxPicCount at 0, a line is logged for the missing level, and the record is stored all
        // the same.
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
        QStringList lines;
        // Keeps the "no ..." lines only, each with its level in front, so that a single list
        // comparison checks level, wording and order together.
        for (const auto& line : m_host.kit().logs().withTag(QStringLiteral("CGlimmerixProtocol::_OnResSingerInfo"))) {
            if (line.text.startsWith(QStringLiteral("receive SingerInfo no ")))
                lines << QStringLiteral("%1 %2").arg(line.level).arg(line.text);
        }
        // Nine keys are read but eight lines are expected: a missing key 28, the picture count, is
        // not reported. Only the song link is logged at level 2, and the space after
        // CONTRACTCHANNEL is part of the expected text.
        QCOMPARE(lines, (QStringList{QStringLiteral("1 receive SingerInfo no MINLEVEL"),
                                     QStringLiteral("2 receive SingerInfo no MUSIC_SONGLINK"),
                                     QStringLiteral("1 receive SingerInfo no MUSIC_SONGNAME"),
                                     QStringLiteral("1 receive SingerInfo no MUSIC_KEY_ZONELINK"),
                                     QStringLiteral("1 receive SingerInfo no MUSIC_KEY_ALBUMLINK"),
                                     QStringLiteral("1 receive SingerInfo no CONTRACTCHANNEL "),
                                     QStringLiteral("1 receive SingerInfo no SETTINGLINK"),
                                     QStringLiteral("1 receive SingerInfo no LEVELNAME")}));
        QVERIFY(mgr()->hasSingerInfo(78));

        // The text values carry their own key numbers, so two swapped keys would show up at once.
        // The numeric text " 7x" must give 7: the leading space is skipped and reading stops at
        // the first character that is no digit.
        client()->onConnectionDataArrived(client()->appIdConnId(), singerAnswer(79, {{22, " 7x"},
                                                                                     {1, "l1"},
                                                                                     {2, "l2"},
                                                                                     {28, "3"},
                                                                                     {44, "l44"},
                                                                                     {45, "l45"},
                                                                                     {121, "l121"},
                                                                                     {46, "l46"},
                                                                                     {27, "l27"}}));
        const SingerInfo info = mgr()->singerInfo(79);
        QCOMPARE(info.minlevel, 7);
        QCOMPARE(info.maxPicCount, 3);
        QCOMPARE((QList<std::string>{info.songLink, info.songname, info.zoneLink, info.photoZoneLink, info.channelNum,
                                     info.settingLink, info.levelName}),
                 (QList<std::string>{"l1", "l2", "l44", "l45", "l121", "l46", "l27"}));
    }

    // The flag is read as a number and any of these non-zero values switches it on. "2" gives
    // true, so a comparison with "1" would fail here, and "x" has no digits and counts as 0.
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

    void lightTests_data()
    {
        QTest::addColumn<bool>("singerKey"); // key 20, else key 53
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("stored");     // level in the card manager's map
        QTest::addColumn<bool>("kept");      // the map holds the user at all
        QTest::addColumn<int>("storeLines"); // singer: insertSingerUidLvMap lines

        // Level 0 means no light, yet the singer's level is still stored and logged. The "noble 0"
        // row differs: there nothing is kept.
        QTest::newRow("singer 0") << true << QByteArray("0") << false << 0 << true << 1;
        QTest::newRow("singer 12abc") << true << QByteArray("12abc") << true << 12 << true << 1;
        // The light test asks for a level other than zero, not for a positive one, so -3 lights up
        // and is stored with its sign.
        QTest::newRow("singer -3") << true << QByteArray("-3") << true << -3 << true << 1;
        QTest::newRow("noble 0") << false << QByteArray("0") << false << 0 << false << 0;
        QTest::newRow("noble 105") << false << QByteArray("105") << true << 105 << true << 0;
    }

    void lightTests()
    {
        QFETCH(bool, singerKey);
        QFETCH(QByteArray, value);
        QFETCH(bool, answer);
        QFETCH(int, stored);
        QFETCH(bool, kept);
        QFETCH(int, storeLines);
        const UID_T uid = 500;
        m_host.addUser(uid, QStringLiteral("u"), {{std::uint16_t(singerKey ? 20 : 53), value.toStdString()}});
        // The light test reads the user's blob and also stores the level in the manager, so it has
        // to run before the checks on the map below.
        QCOMPARE(singerKey ? client()->hasSingerLight(uid) : client()->hasNobleLight(uid), answer);
        QCOMPARE(singerKey ? mgr()->singerLevel(uid) : mgr()->nobleLevel(uid), stored);
        const UserLevelTable& levels = mgr()->userLevels();
        // The level reads 0 both for a stored zero and for a user not in the map, so presence
        // needs a check of its own.
        QCOMPARE(singerKey ? levels.hasSingerLevel(uid) : levels.hasNobleLevel(uid), kept);
        QCOMPARE(m_host.logCount(QStringLiteral("OnAirCardMgr::insertSingerUidLvMap")), storeLines);
        // Each row adds a user under this same uid, so the user is taken out of the channel again.
        m_host.channel().users().removeUser(uid);
    }

    void lightTestsWithoutALevel()
    {
        QVERIFY(!client()->hasSingerLight(501)); // not listed
        QVERIFY(!client()->hasNobleLight(501));
        // The blob goes in unpacked form past the property map. The explicit length matters
        // because it contains zero bytes: a plain C string would end after the first byte.
        m_host.channel().users().addUserWithBlob(502, QStringLiteral("m"), std::string("\x05\x00\x00", 3));
        QVERIFY(!client()->hasSingerLight(502)); // malformed blob
        QVERIFY(!client()->hasNobleLight(502));
        // Unlisted users and unreadable blobs pass in silence: no error line, and no line for a
        // stored level either.
        QCOMPARE(m_host.kit().logs().lines().size(), 0);
    }

    void photoRepeatsAreQueuedAndListedOnce()
    {
        const QString a = QStringLiteral("http://127.0.0.1:1/pictures/photo/a.png");
        const QString b = QStringLiteral("http://127.0.0.1:1/pictures/photo/b.png");
        // A repeat is recognised by address and user together. The second a for user 5 matches the
        // download under way, the second b matches one waiting, and b for 6 and for kHigh + 5 are
        // both new, so the user id is compared at its full width here.
        client()->insertDownloadQueue(a, 5); // under way
        client()->insertDownloadQueue(a, 5);
        client()->insertDownloadQueue(b, 5); // waiting
        client()->insertDownloadQueue(b, 5);
        client()->insertDownloadQueue(b, 6); // another user's
        client()->insertDownloadQueue(b, kHigh + 5);
        QVERIFY(client()->isDownloading());
        // Counts the waiting downloads only: b for the users 5, 6 and kHigh + 5. The one for a is
        // under way and is not included.
        QCOMPARE(client()->queuedDownloads(), 3);
        QTRY_VERIFY(!client()->isDownloading()); // all fail against a closed port
        // One download under way and three waiting make four failures, which also shows that a
        // failed download does not stop the queue.
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::DownloadFileDone"),
                                 QStringLiteral("download user image failed")),
                 4);
        client()->insertDownloadQueue(a, 5); // a failed photo may be asked for again
        QVERIFY(client()->isDownloading());

        SingerInfo record = singer(51);
        record.photos = {PhotoItem{"u1", ""}, PhotoItem{"u2", ""}};
        mgr()->OnResSingerInfo(record);
        // Paths are listed in the order they are reported, and the second report of u1 adds
        // nothing.
        mgr()->onSingerImageDownloaded(QStringLiteral("/c/u1"), 51);
        mgr()->onSingerImageDownloaded(QStringLiteral("/c/u1"), 51);
        mgr()->onSingerImageDownloaded(QStringLiteral("/c/u2"), 51);
        QCOMPARE(mgr()->singerInfo(51).imagePaths, (QList<QString>{QStringLiteral("/c/u1"), QStringLiteral("/c/u2")}));

        // A newer record comes without the old photo paths; its photos are listed anew.
        mgr()->OnResSingerInfo(record);
        QVERIFY(mgr()->singerInfo(51).imagePaths.isEmpty());
        mgr()->onSingerImageDownloaded(QStringLiteral("/c/u2"), 51);
        QCOMPARE(mgr()->singerInfo(51).imagePaths, QList<QString>{QStringLiteral("/c/u2")});
    }
};

// The class has Q_OBJECT inside a .cpp file, so the .moc include below brings in its meta-object
// code and has to come after the class.
GLIMMERIX_TEST_MAIN(TestProtocolClient)
#include "tst_protocolclient.moc"
