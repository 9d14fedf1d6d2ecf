// The data file, the fault switch syntax and the program's start-up.
#include "glimmerixbackend/backendsimulator.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace glimmerix::backend;

// Checks the backend in two ways: BackendData, FaultSwitches and Endpoint are called directly, and
// the real program is started as a child process. A slot ending in _data fills the rows for the
// test of the same name, which Qt Test then runs once per row. A failed QVERIFY or QCOMPARE
// returns from the slot at once, so the checks after it may rely on it.
class TestBackendData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a document with the start of the message it must cause. Where a single value
    // is at fault, the message begins with its path, such as users[0].singer.min_level, counting
    // array elements from 0.
    void rejectsBadFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("not json") << QByteArray("{\n  \"users\": [\n    {\"uid\": 1,}\n") << "not valid JSON";
        QTest::newRow("not an object") << QByteArray("[]") << "expected an object";
        QTest::newRow("no users") << QByteArray("{}") << "users: expected an array of users";
        // Unknown keys are refused, so a misspelt "nick" cannot pass unnoticed as a user without a
        // name.
        QTest::newRow("misspelt key") << QByteArray(R"({"users":[{"uid":1,"nik":"x"}]})")
                                      << "users[0]: unknown key \"nik\"";
        QTest::newRow("no uid") << QByteArray(R"({"users":[{"nick":"x"}]})") << "users[0].uid: missing";
        QTest::newRow("uid zero") << QByteArray(R"({"users":[{"uid":0}]})") << "users[0].uid: 0 is no user id";
        QTest::newRow("negative uid") << QByteArray(R"({"users":[{"uid":-5}]})")
                                      << "users[0].uid: expected an unsigned";
        QTest::newRow("fractional level") << QByteArray(R"({"users":[{"uid":1,"singer":{"min_level":2.5}}]})")
                                          << "users[0].singer.min_level: expected an unsigned";
        // 4294967296 is 2^32, one more than 32 unsigned bits can hold.
        QTest::newRow("level over 32 bits")
            << QByteArray(R"({"users":[{"uid":1,"noble":{"level":4294967296}}]})")
            << "users[0].noble.level: expected an unsigned whole number up to 4294967295";
        QTest::newRow("duplicate user") << QByteArray(R"({"users":[{"uid":7},{"uid":7}]})")
                                        << "users[1]: user 7 appears twice";
        // 4294967301 is 2^32 + 5. The two ids differ, but userByWireId looks users up by the low
        // 32 bits, where both are 5 and only one could be found.
        QTest::newRow("same low 32 bits") << QByteArray(R"({"users":[{"uid":5},{"uid":4294967301}]})")
                                          << "users[1]: user 4294967301 has the same low 32 bits (5)";
        QTest::newRow("bad date") << QByteArray(R"({"users":[{"uid":1,"noble":{"expire_date":"2015-03-09"}}]})")
                                  << "users[0].noble.expire_date: expected \"yyyy-MM-dd HH:mm:ss\"";
        QTest::newRow("two expiries") << QByteArray(
            R"({"users":[{"uid":1,"noble":{"expire_date":"2015-03-09 08:00:00","expires_in_days":2}}]})")
                                      << "users[0].noble: give either expire_date or expires_in_days";
        QTest::newRow("photo without object") << QByteArray(R"({"users":[{"uid":1,"singer":{"photos":["x"]}}]})")
                                              << "users[0].singer.photos[0]: expected an object";
        QTest::newRow("half a subscription")
            << QByteArray(R"({"users":[{"uid":1}],"subscriptions":[{"anchor":1}]})") << "subscriptions[0]: needs both";
        QTest::newRow("flag as text") << QByteArray(R"({"users":[{"uid":1,"live_notice":"yes"}]})")
                                      << "users[0].live_notice: expected true or false";
        QTest::newRow("level reply without uid")
            << QByteArray(R"({"users":[],"level_replies":[{"body":"x"}]})") << "level_replies[0].uid: missing";
        QTest::newRow("level reply without body")
            << QByteArray(R"({"users":[],"level_replies":[{"uid":5}]})") << "level_replies[0]: a reply needs a body";
        QTest::newRow("level reply repeated 0")
            << QByteArray(R"({"users":[],"level_replies":[{"uid":5,"body":"x","repeat":0}]})")
            << "level_replies[0]: a reply needs a body, repeated at least once";
        // 2 bytes 16,777,217 times: one pair over 32 MiB, refused before anything is made.
        QTest::newRow("level reply over 32 MiB")
            << QByteArray(R"({"users":[],"level_replies":[{"uid":5,"body":"ab","repeat":16777217}]})")
            << "level_replies[0]: the reply would exceed 33554432 bytes";
    }

    void rejectsBadFiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QString message;
        QVERIFY(!BackendData::fromJson(json, QDateTime::currentDateTime(), &message));
        QVERIFY2(message.startsWith(error), qPrintable(message));
    }

    // The comma before the closing brace is the syntax error and stands on the third line of the
    // text, so the count has to start at 1.
    void parseErrorsNameTheLine()
    {
        QString message;
        QVERIFY(
            !BackendData::fromJson("{\n  \"users\": [\n    {\"uid\": 1,}\n", QDateTime::currentDateTime(), &message));
        QVERIFY2(message.contains("line 3"), qPrintable(message));
    }

    void readsTheSchema()
    {
        // A fixed time makes the relative expiry exact: -2 days from 2024-05-01 12:00:00 is
        // 2024-04-29 12:00:00.
        const QDateTime now(QDate(2024, 5, 1), QTime(12, 0, 0));
        QString error;
        // The largest id, 2^64 - 1, is written as a string because a JSON number read as a double
        // is exact only up to 2^53; a small id such as 2 may be a plain number.
        const std::optional<BackendData> data = BackendData::fromJson(
            R"({"logged_in_uid":"18446744073709551615","allowed_jump_hosts":["Example.TEST"],
                "subscriptions":[{"subscriber":2,"anchor":"18446744073709551615"}],
                "users":[{"uid":"18446744073709551615","nick":"N","live_notice":true,"activity_status":4,
                          "noble":{"level":103,"expires_in_days":-2,"car":{"id":9},"medals":[{"id":1,"picture":"{http}/m"}]}},
                         {"uid":2,"singer":{"min_level":1,"max_level":2,"photos":[{"picture":"p","page":"q"}]}}]})",
            now, &error);
        QVERIFY2(data, qPrintable(error));
        QCOMPARE(data->loggedInUid(), Q_UINT64_C(18446744073709551615));
        QVERIFY(data->isAllowedJumpHost("example.test"));
        // The anchor is given by its wire id: the low 32 bits of 2^64 - 1 are 0xFFFFFFFF.
        QVERIFY(data->isSubscribed(2, 0xFFFFFFFFu));
        const UserRecord* big = data->user(Q_UINT64_C(18446744073709551615));
        QVERIFY(big && big->noble && big->noble->car);
        QCOMPARE(data->userByWireId(0xFFFFFFFFu), big);
        QCOMPARE(big->noble->expireDate, QStringLiteral("2024-04-29 12:00:00"));
        // The {http} mark is kept as written; parsing does not replace it.
        QCOMPARE(big->noble->medals.value(0).picture, QStringLiteral("{http}/m"));
        QCOMPARE(big->activityStatus, 4u);
        QVERIFY(big->liveNotice);
        const UserRecord* singer = data->user(2);
        // A user without a "noble" object has no noble record at all, which differs from one with
        // level 0.
        QVERIFY(singer && singer->singer && !singer->noble);
        QCOMPARE(singer->singer->photos.value(0).page, QStringLiteral("q"));
    }

    // A level reply's body repeated as given (once without "repeat"), for a user that
    // need not be listed; the largest reply allowed is kept whole.
    void readsLevelReplies()
    {
        QString error;
        // The last reply is 2 * 16777216 = 33554432 bytes, exactly the limit; one more repeat is
        // the case that rejectsBadFiles expects to fail.
        const std::optional<BackendData> data = BackendData::fromJson(
            R"({"users":[{"uid":2}],
                "level_replies":[{"uid":"18446744073709551615","body":"ab","repeat":3},{"uid":2,"body":"not json"},
                                 {"uid":7,"body":"ab","repeat":16777216}]})",
            QDateTime::currentDateTime(), &error);
        QVERIFY2(data, qPrintable(error));
        const QByteArray* unlisted = data->levelReply(Q_UINT64_C(18446744073709551615));
        QVERIFY(unlisted);
        QCOMPARE(*unlisted, QByteArray("ababab"));
        const QByteArray* once = data->levelReply(2);
        QVERIFY(once);
        // The body is kept unparsed, so a reply that is not JSON can be given on purpose.
        QCOMPARE(*once, QByteArray("not json"));
        const QByteArray* largest = data->levelReply(7);
        QVERIFY(largest);
        QCOMPARE(largest->size(), BackendData::kMaxLevelReplyBytes);
        QVERIFY(!data->levelReply(3));
    }

    // The users the documentation names.
    void sampleHoldsTheDocumentedUsers()
    {
        const BackendData data = BackendData::sample();
        const UserRecord* both = data.user(10001);
        QVERIFY(both && both->singer && both->noble && both->noble->car);
        QVERIFY(both->noble->medals.size() >= 2 && both->singer->photos.size() >= 3);
        const UserRecord* plainSinger = data.user(10002);
        QVERIFY(plainSinger && plainSinger->singer && !plainSinger->noble);
        const UserRecord* expired = data.user(10003);
        QVERIFY(expired && expired->noble && expired->noble->level > 100);
        const UserRecord* plain = data.user(10004);
        QVERIFY(plain && !plain->singer && !plain->noble);
        const UserRecord* wide = data.user(4294987301ull);
        QVERIFY(wide && wide->uid >= (Q_UINT64_C(1) << 32));
        QCOMPARE(data.loggedInUid(), quint64(10006));
        const UserRecord* me = data.user(10006);
        QVERIFY(me && me->noble);
        const QDateTime end = QDateTime::fromString(me->noble->expireDate, "yyyy-MM-dd HH:mm:ss");
        // The end must lie within the next seven days whenever the test runs, so a fixed date in
        // the sample would fail once it had passed.
        QVERIFY(end > QDateTime::currentDateTime() && end <= QDateTime::currentDateTime().addDays(7));
    }

    // A spec reads kind=mode or kind=mode:number. Whether the number is required, optional or
    // refused depends on the mode: delay needs one, trickle may have one above 0, and drop and
    // hangup take none.
    void faultSpecs_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("valid");
        QTest::newRow("delay") << "noble=delay:250" << true;
        QTest::newRow("error with code") << "level=error:3" << true;
        QTest::newRow("all") << "all=drop" << true;
        QTest::newRow("none") << "picture=none" << true;
        QTest::newRow("unknown kind") << "card=drop" << false;
        QTest::newRow("unknown mode") << "singer=explode" << false;
        QTest::newRow("delay without time") << "singer=delay" << false;
        QTest::newRow("error code 0") << "singer=error:0" << false;
        QTest::newRow("argument on drop") << "singer=drop:3" << false;
        QTest::newRow("no mode") << "singer" << false;
        QTest::newRow("hangup") << "singer=hangup" << true;
        QTest::newRow("trickle") << "picture=trickle" << true;
        QTest::newRow("trickle with a pause") << "all=trickle:50" << true;
        QTest::newRow("trickle without a pause") << "picture=trickle:0" << false;
        QTest::newRow("redirect over HTTP") << "picture=redirect" << true;
        QTest::newRow("empty over HTTP") << "level=empty" << true;
        // redirect and empty exist only for the kinds answered over HTTP, here picture and level.
        // As all also covers kinds on the wire, such as singer, all=empty is refused as a whole.
        QTest::newRow("redirect on the wire") << "singer=redirect" << false;
        QTest::newRow("empty on every kind") << "all=empty" << false;
        QTest::newRow("argument on hangup") << "noble=hangup:3" << false;
    }

    void faultSpecs()
    {
        QFETCH(QString, spec);
        QFETCH(bool, valid);
        FaultSwitches faults;
        QString error;
        QCOMPARE(faults.apply(spec, &error), valid);
        // Quoting the spec tells the user of several --fault options which one is wrong.
        if (!valid)
            QVERIFY2(error.contains(spec), qPrintable(error));
    }

    // Specs are applied in order and build on each other: after all=delay:40 and noble=error:6 the
    // noble kind holds both the 40 ms delay and error code 6, while picture has no action set.
    void faultSpecsCombine()
    {
        FaultSwitches faults;
        QString error;
        QVERIFY(faults.apply("all=delay:40", &error));
        QVERIFY(faults.apply("noble=error:6", &error));
        QCOMPARE(faults.setting(RequestKind::Noble).delayMs, 40);
        QCOMPARE(faults.setting(RequestKind::Noble).action, FaultAction::Error);
        QCOMPARE(faults.setting(RequestKind::Noble).errorCode, 6u);
        QCOMPARE(faults.setting(RequestKind::Picture).action, FaultAction::None);
        QVERIFY(faults.apply("picture=trickle:25", &error));
        QCOMPARE(faults.setting(RequestKind::Picture).action, FaultAction::Trickle);
        QCOMPARE(faults.setting(RequestKind::Picture).trickleMs, 25);
        // none clears the delay as well as the action, but for its own kind only: singer keeps the
        // 40 ms from all.
        QVERIFY(faults.apply("noble=none", &error));
        QVERIFY(!faults.setting(RequestKind::Noble).isActive());
        QCOMPARE(faults.setting(RequestKind::Singer).delayMs, 40);
    }

    void programPrintsReady()
    {
        QProcess program;
        // Port 0 lets the system choose a free port, so that runs side by side do not collide; the
        // ready line tells which port it was.
        program.start(GLIMMERIX_BACKEND_PATH, {"--wire", "127.0.0.1:0", "--http", "127.0.0.1:0", "--data",
                                               GLIMMERIX_SAMPLE_DATA, "--fault", "singer=delay:10"});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 10000);
        const QString line = QString::fromUtf8(program.readLine()).trimmed();
        // The anchors require the ready line to be the first output and to hold nothing else, so a
        // script can read the two ports from it.
        const QRegularExpressionMatch match =
            QRegularExpression("^ready wire=127\\.0\\.0\\.1:(\\d+) http=127\\.0\\.0\\.1:(\\d+)$").match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QVERIFY(match.captured(1).toUInt() != 0 && match.captured(2).toUInt() != 0);
        // The program serves until it is stopped. Waiting after the kill keeps the QProcess from
        // being destroyed while its child still runs.
        program.kill();
        program.waitForFinished();
    }

    // @BAD@ stands for the path of the broken file, which is known only once the test has made its
    // temporary folder; the test puts it into both columns.
    void programRejectsBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad data file") << QStringList{"--data", "@BAD@"} << "data file rejected: @BAD@: not valid JSON";
        QTest::newRow("missing data file")
            << QStringList{"--data", "/nonexistent/x.json"} << "data file rejected: /nonexistent/x.json: cannot read";
        QTest::newRow("bad fault") << QStringList{"--fault", "singer=boom"} << "fault \"singer=boom\": unknown mode";
        QTest::newRow("bad zip policy") << QStringList{"--zip", "sometimes"} << "--zip: expected never";
    }

    void programRejectsBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.json");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ \"users\": [ { \"uid\": 1 ");
        file.close();
        arguments.replaceInStrings("@BAD@", bad);
        message.replace("@BAD@", bad);

        QProcess program;
        program.start(GLIMMERIX_BACKEND_PATH,
                      QStringList{"--wire", "127.0.0.1:0", "--http", "127.0.0.1:0"} + arguments);
        // A program that took the input would go on serving, and this wait would fail after 10
        // seconds.
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        // With nothing on standard output, whoever waits for the ready line cannot take the failed
        // start for a running one.
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }

    void addressesMustBeLoopback_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ipv4 loopback") << "127.0.0.1:0" << true;
        QTest::newRow("ipv6 loopback") << "[::1]:4000" << true;
        QTest::newRow("localhost") << "localhost:1" << true;
        QTest::newRow("any address") << "0.0.0.0:0" << false;
        QTest::newRow("private network") << "192.168.1.2:80" << false;
        QTest::newRow("no port") << "127.0.0.1" << false;
        QTest::newRow("port too big") << "127.0.0.1:70000" << false;
    }

    void addressesMustBeLoopback()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QString error;
        QCOMPARE(Endpoint::parse(address, &error).has_value(), valid);
    }
};

QTEST_GUILESS_MAIN(TestBackendData)
#include "tst_backenddata.moc"
