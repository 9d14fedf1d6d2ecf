/*
 * Starts the program at GLIMMERIX_WIRE_PATH as a child process and checks its exit code and
 * standard output. The encode rows pair a command line with the hex it must print; the decode rows
 * feed a message in as hex and expect one line of JSON. Expected bytes come from RawBytes or are
 * spelled out, so they do not lean on the tool's own writer. Exit code 0 goes with a result, 1
 * with bytes that cannot be decoded and 2 with a wrong call.
 */
#include <QtTest>

#include "rawbytes.h"

// Runs the built tool as a user would.
class TestGlimmerixWire : public QObject
{
    Q_OBJECT

    struct Run
    {
        // It is -1 when the program did not start or finish in time, which matches none of the
        // expected codes.
        int exitCode;
        QByteArray out;
    };

    static Run run(const QStringList& args, const QByteArray& input = QByteArray())
    {
        QProcess p;
        p.start(QStringLiteral(GLIMMERIX_WIRE_PATH), args);
        p.write(input);
        // The child sees the end of its input only after this; a tool that reads to the end would
        // otherwise sit there until the ten seconds run out.
        p.closeWriteChannel();
        if (!p.waitForFinished(10000))
            return {-1, QByteArray()};
        return {p.exitCode(), p.readAllStandardOutput()};
    }

    // The closing zero is an empty property map. A PAppActionEx has a second map after it, which
    // callers append themselves.
    static QByteArray appAction(std::uint32_t svc, std::uint32_t app, std::uint32_t action, const QByteArray& data)
    {
        return RawBytes().u32(svc).u32(app).u32(action).str16(data).u32(0).bytes();
    }

    // An envelope without the outer length prefix of the socket stream. The closing zero is the
    // unused u32-length form of the body.
    static QByteArray frame(std::uint32_t maxType, std::uint32_t minType, const QByteArray& body)
    {
        return RawBytes().u32(maxType).u32(minType).str16(body).u32(0).bytes();
    }

private Q_SLOTS:
    void encode_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("hex");

        // Read in pieces: 20000000 is 32, 00000000 is 0, 0400 is a body of four bytes, d2040000 is
        // 1234, and four zero bytes close it.
        QTest::newRow("singer") << QStringList{"encode", "singer-req", "--uid", "1234"}
                                << QByteArray("20000000000000000400d204000000000000");
        // 4294968530 is 2^32 + 1234. The request has room for the low 32 bits alone, so the bytes
        // equal those of the row above.
        QTest::newRow("singer, 64-bit id") << QStringList{"encode", "singer-req", "--uid", "4294968530"}
                                           << QByteArray("20000000000000000400d204000000000000");
        QTest::newRow("noble") << QStringList{"encode", "noble-req", "--uid", "1234"}
                               << QByteArray("20000000020000000800d20400000000000000000000");
        // The uids 9,3,9 must come out sorted and without the repeat: a count of 2, then 3 and 9.
        const QByteArray activity = RawBytes().u32(20140520).u32(2).u32(3).u32(9).u32(0).str16("").bytes();
        QTest::newRow("activity 9,3,9")
            << QStringList{"encode", "activity-req", "--uids", "9,3,9"}
            << frame(300, 123, RawBytes().raw(appAction(0, 2013, 14, activity)).u32(0).bytes()).toHex();
        // Both rows share this data in the order curid, channel, id; what tells them apart is the
        // action type, 1 to subscribe and 3 to cancel.
        const QByteArray sub = RawBytes().u32(7).u32(8).u32(9).bytes();
        QTest::newRow("subscribe") << QStringList{"encode", "subscribe", "--curid", "7", "--channel", "8", "--id", "9"}
                                   << frame(300, 101, appAction(2018, 1016, 1, sub)).toHex();
        QTest::newRow("cancel") << QStringList{"encode",    "subscribe", "--cancel", "--curid", "7",
                                               "--channel", "8",         "--id",     "9"}
                                << frame(300, 101, appAction(2018, 1016, 3, sub)).toHex();
    }

    void encode()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, hex);
        const Run r = run(args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, hex + "\n");
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("no command") << QStringList{} << QByteArray();
        QTest::newRow("not a number") << QStringList{"encode", "singer-req", "--uid", "12x"} << QByteArray();
        QTest::newRow("empty uid in list") << QStringList{"encode", "activity-req", "--uids", "1,,2"} << QByteArray();
        // 4294967296 is 2^32, one more than a u32 holds. Unlike a 64-bit --uid, it is refused and
        // not shortened.
        QTest::newRow("channel too big") << QStringList{"encode",    "subscribe",  "--curid", "1",
                                                        "--channel", "4294967296", "--id",    "2"}
                                         << QByteArray();
        // The input is proper hex, so the connection name must be what gives code 2; a single byte
        // on a known connection would be a truncated envelope, code 1.
        QTest::newRow("unknown conn") << QStringList{"decode", "--conn", "other"} << QByteArray("00");
        QTest::newRow("odd hex") << QStringList{"decode", "--conn", "appid"} << QByteArray("abc");
        QTest::newRow("not hex") << QStringList{"decode", "--conn", "appid"} << QByteArray("zz");
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QCOMPARE(run(args, input).exitCode, 2);
    }

    void decode_data()
    {
        QTest::addColumn<QString>("conn");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("json");

        // Three properties, then one photo with its two links. Property 200 holds the byte ff,
        // which cannot occur in UTF-8, so the JSON must show it as hex; property 1 checks that
        // quotes are escaped.
        const QByteArray singer = RawBytes()
                                      .u32(3)
                                      .u32(1)
                                      .str16("http://s/\"q\"")
                                      .u32(22)
                                      .str16("12")
                                      .u32(200)
                                      .str16("\xff\x01")
                                      .u32(1)
                                      .str16("p.jpg")
                                      .str16("page")
                                      .bytes();
        // The body starts with the success byte and the uid, ahead of the compressed record. Here
        // rawLen is the record's true size, 55 bytes.
        QTest::newRow("singer answer")
            << "appid" << frame(32, 1, RawBytes().u8(1).u32(77).zipped(singer).bytes()) << 0
            << QByteArray(
                   "{\"maxType\":32,\"minType\":1,\"message\":\"tagResCardLightInfoZip\",\"body\":{\"success\":true,"
                   "\"uid\":77,\"rawLen\":"
                   + QByteArray::number(singer.size())
                   + ",\"info\":{\"props\":{\"1\":\"http://s/\\\"q\\\"\","
                     "\"22\":\"12\",\"200\":{\"hex\":\"ff01\"}},\"photos\":[{\"photoLink\":\"p.jpg\",\"photoPageLink\":"
                     "\"page\"}]}}}");

        // Result, uid, one property, one medal with two properties of its own, and an empty extend
        // map. The three bytes of property 3 are valid UTF-8 and must pass through unchanged.
        const QByteArray noble = RawBytes()
                                     .u32(0)
                                     .u32(5)
                                     .u32(1)
                                     .u32(3)
                                     .str16("\xe5\x85\xac")
                                     .u32(1)
                                     .u32(2)
                                     .u32(16)
                                     .str16("8")
                                     .u32(22)
                                     .str16("m.png")
                                     .u32(0)
                                     .bytes();
        // The zero u16 length sends the reader on to the u32-length body. The stated 4096 is well
        // above the record's 51 bytes: decoding must still work, and rawLen repeats the stated
        // figure.
        QTest::newRow("noble answer, long body")
            << "appid" << RawBytes().u32(32).u32(3).u16(0).str32(RawBytes().zipped(noble, 4096).bytes()).bytes() << 0
            << QByteArray("{\"maxType\":32,\"minType\":3,\"message\":\"tagResNobleInfoZip\",\"body\":{\"rawLen\":4096,"
                          "\"info\":{\"result\":0,\"uid\":5,\"props\":{\"3\":\"\xe5\x85\xac\"},\"medals\":[{\"16\":"
                          "\"8\",\"22\":\"m.png\"}],"
                          "\"extend\":{}}}}");

        const QByteArray resp = RawBytes().u32(20140520).u32(1).u32(9).u32(2).u32(0).str16("").bytes();
        // The zipped entry in the second map marks the action's data as compressed. Action type 15
        // is the answer, so resp appears in the JSON.
        QTest::newRow("activity answer, zipped")
            << "appid"
            << frame(300, 123,
                     RawBytes()
                         .raw(appAction(1, 2013, 15, RawBytes().zipped(resp).bytes()))
                         .u32(1)
                         .str16("zipped")
                         .str16("1")
                         .bytes())
            << 0
            << QByteArray(
                   "{\"maxType\":300,\"minType\":123,\"message\":\"PAppActionEx\",\"body\":{\"action\":{\"svcType\":1,"
                   "\"appId\":2013,\"actionType\":15,\"props\":{},\"extProps\":{\"zipped\":\"1\"}},\"resp\":{\"act_"
                   "id\":20140520,"
                   "\"uid_status\":{\"9\":2},\"extend\":{},\"extra\":\"\"}}}");
        // Type 14 is the request's action type. Its one byte of data could not be parsed as an
        // answer, so a clean exit without resp shows that it was left alone.
        QTest::newRow("activity, other action")
            << "appid" << frame(300, 123, RawBytes().raw(appAction(0, 2013, 14, "x")).u32(0).bytes()) << 0
            << QByteArray(
                   "{\"maxType\":300,\"minType\":123,\"message\":\"PAppActionEx\",\"body\":{\"action\":{\"svcType\":0,"
                   "\"appId\":2013,\"actionType\":14,\"props\":{},\"extProps\":{}}}}");

        const QByteArray res = RawBytes().u32(0).u32(1).u32(2).u32(3).bytes();
        // Of these three, the second alone gets a res: type 3 is no answer, and the last has the
        // right type but another svcType.
        const QByteArray actions = RawBytes()
                                       .u32(3)
                                       .raw(appAction(2018, 1016, 3, res))
                                       .raw(appAction(2018, 1016, 4, res))
                                       .raw(appAction(7, 1016, 2, res))
                                       .bytes();
        // The body repeats the message's two type numbers, then a byte of 1 says that the action
        // list is compressed.
        QTest::newRow("subscription answers")
            << "appid_ent" << frame(300, 120, RawBytes().u32(300).u32(120).u8(1).zipped(actions).bytes()) << 0
            << QByteArray(
                   "{\"maxType\":300,\"minType\":120,\"message\":\"PComboAppActionCZipMsg\",\"body\":{\"msgType\":300,"
                   "\"msgSubType\":120,\"zipped\":true,\"actions\":[{\"svcType\":2018,\"appId\":1016,\"actionType\":3},"
                   "{\"svcType\":2018,\"appId\":1016,\"actionType\":4,\"res\":{\"result\":0,\"curid\":1,\"channelId\":"
                   "2,\"id\":3}},"
                   "{\"svcType\":7,\"appId\":1016,\"actionType\":2}]}}");

        // The junk body would fail if it were parsed. A pair that does not belong to the
        // connection must be reported as ignored, with code 0, before its body is looked at.
        QTest::newRow("subscription answer on appid")
            << "appid" << frame(300, 120, "junk") << 0
            << QByteArray("{\"maxType\":300,\"minType\":120,\"ignored\":true}");
        QTest::newRow("singer answer on appid_ent") << "appid_ent" << frame(32, 1, "junk") << 0
                                                    << QByteArray("{\"maxType\":32,\"minType\":1,\"ignored\":true}");
        QTest::newRow("unknown pair") << "appid" << frame(1, 2, "") << 0
                                      << QByteArray("{\"maxType\":1,\"minType\":2,\"ignored\":true}");

        // The explicit size keeps the zero bytes, where a plain C string would stop. Five bytes
        // hold the first type and a quarter of the second.
        QTest::newRow("truncated envelope") << "appid" << QByteArray("\x20\x00\x00\x00\x01", 5) << 1
                                            << QByteArray("{\"error\":\"pop_uint32: not enough data\"}");
        // The stream claims 99 bytes, but the body ends right after that length.
        QTest::newRow("truncated singer answer")
            << "appid" << frame(32, 1, RawBytes().u8(1).u32(77).u32(10).u32(99).bytes()) << 1
            << QByteArray("{\"error\":\"pop_fetch_ptr: not enough data\"}");
        // The lengths are in order here, so the failure comes from zlib and names the message.
        QTest::newRow("damaged stream") << "appid" << frame(32, 3, RawBytes().u32(10).str32("not zlib").bytes()) << 1
                                        << QByteArray("{\"error\":\"UNZIP tagResCardLightInfoZip error\"}");
        QTest::newRow("bad action list") << "appid_ent"
                                         << frame(300, 120,
                                                  RawBytes().u32(300).u32(120).u8(1).u32(5).str32("x").bytes())
                                         << 1 << QByteArray("{\"error\":\"UNZIP PComboAppActionCZipMsg err\"}");
        // The byte 0 means that the list follows uncompressed. The data is three bytes, one short
        // of the first u32, and a single bad action fails the whole message.
        QTest::newRow("bad answer inside action")
            << "appid_ent"
            << frame(300, 120, RawBytes().u32(300).u32(120).u8(0).u32(1).raw(appAction(2018, 1016, 2, "abc")).bytes())
            << 1 << QByteArray("{\"error\":\"pop_uint32: not enough data\"}");
    }

    void decode()
    {
        QFETCH(QString, conn);
        // From here on the name means the fetched bytes and hides the static helper frame().
        QFETCH(QByteArray, frame);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, json);

        // White space anywhere in the hex is ignored.
        QByteArray hex = frame.toHex(' ');
        hex.insert(0, "\n ");
        hex.append("\n");
        const Run r = run({"decode", "--conn", conn}, hex);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, json + "\n");
    }

    void encodedRequestDecodesAsIgnored()
    {
        const Run encoded = run({"encode", "singer-req", "--uid", "5"});
        // The newline that encode prints goes in as it is, since decode skips white space.
        // Requests are not among the messages it unpacks, so 32/0 comes back as ignored.
        const Run decoded = run({"decode", "--conn", "appid"}, encoded.out);
        QCOMPARE(decoded.exitCode, 0);
        QCOMPARE(decoded.out, QByteArray("{\"maxType\":32,\"minType\":0,\"ignored\":true}\n"));
    }
};

// QProcess needs no windows, so a core application will do. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestGlimmerixWire)
#include "tst_glimmerixwire.moc"
