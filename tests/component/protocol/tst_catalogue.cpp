/*
 * Checks the packet catalogue in both directions: requests from the make functions are compared
 * with bytes spelled out by hand, and hand-written answers are read back into the answer types.
 * The record builders at the top supply the contents; compressedBody wraps one in a compressed
 * form and readForm reduces the reading to one value, so the same damage can be run through four
 * forms. Failures arrive as PacketError, which errorOf turns into text for exact comparison. The
 * last tests hold the answer writers and request readers against the same bytes. Tests share no
 * state, so their order is free.
 */
#include <QtTest>

#include <functional>

#include "glimmerixwire/answers.h"
#include "protocol/catalogue.h"
#include "rawbytes.h"

using namespace sox;

namespace {

// An empty result means that nothing was thrown, which is why data rows for good input carry
// QString() as their expected error. An exception that is not a PacketError passes through and
// fails the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PacketError& e) {
        return QString::fromLatin1(e.what());
    }
    return QString();
}

// Builds the array from the string's stated size, so NUL bytes inside a packet survive, and gives
// QCOMPARE the same type on both sides.
QByteArray q(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

// The raw records behind the compressed answers, written byte by byte.
QByteArray singerRecord()
{
    // The count of 4 includes the repeated key 22, so a reader ends up with three properties: 1,
    // 22 and 999. The second count, 2, covers the photo pairs, the last of which has an empty
    // second text.
    return RawBytes()
        .u32(4)
        .u32(1)
        .str16("http://song")
        .u32(22)
        .str16("12")
        .u32(22)
        .str16("99") // repeated key: the first value stays
        .u32(999)
        .str16("unlisted")
        .u32(2)
        .str16("p1")
        .str16("page1")
        .str16("p2")
        .str16("")
        .bytes();
}

QByteArray nobleRecord()
{
    // In order: result 0, uid 4321, two properties (3 and 25), two medals, one extend pair. The
    // first medal is a map with the single key 16; the second is a bare zero count, an empty map
    // that must still take its place in the list.
    return RawBytes()
        .u32(0)
        .u32(4321)
        .u32(2)
        .u32(3)
        .str16("\xe5\x85\xac")
        .u32(25)
        .str16("2030-01-02 03:04:05")
        .u32(2)
        .u32(1)
        .u32(16)
        .str16("8")
        .u32(0)
        .u32(1)
        .str16("k")
        .str16("v")
        .bytes();
}

QByteArray activityResp()
{
    // After act_id come two pairs, 3 to 1 and 9 to 0, then a zero and an empty text. That makes
    // seven 32-bit numbers and a two-byte length, 30 bytes in all.
    return RawBytes().u32(20140520).u32(2).u32(3).u32(1).u32(9).u32(0).u32(0).str16("").bytes();
}

// The two middle numbers are fixed (curid 11, channelId 22); result and id vary so that two
// answers in one list can be told apart.
QByteArray subscribeRes(std::uint32_t result, std::uint32_t id)
{
    return RawBytes().u32(result).u32(11).u32(22).u32(id).bytes();
}

QByteArray appAction(std::uint32_t svc, std::uint32_t app, std::uint32_t action, const QByteArray& data)
{
    // The closing zero belongs to the plain action. An action with extra keys has a further count
    // after it, which callers append themselves: u32(0) for no keys, or u32(1) and a key and value
    // text.
    return RawBytes().u32(svc).u32(app).u32(action).str16(data).u32(0).bytes();
}

QByteArray actionList()
{
    // Action type 4 stands before 2 on purpose of the check: a reader that sorted the list instead
    // of keeping wire order would be noticed in comboLists.
    return RawBytes()
        .u32(2)
        .raw(appAction(2018, 1016, 4, subscribeRes(0, 5)))
        .raw(appAction(2018, 1016, 2, subscribeRes(1, 6)))
        .bytes();
}

// Each compressed form around an inner record; stream is the zlib bytes to send.
enum Form { SingerForm, NobleForm, ActionForm, ComboForm };

// The stated length is passed apart from the stream, so a test can claim a size that the inflated
// data does not have. The frame is the stated length, then the stream behind its own 32-bit
// length; the forms differ in what surrounds it.
std::string compressedBody(Form form, std::uint32_t statedLength, const QByteArray& stream)
{
    const QByteArray framed = RawBytes().u32(statedLength).str32(stream).bytes();
    switch (form) {
    case SingerForm:
        return RawBytes().u8(1).u32(77).raw(framed).str();
    case NobleForm:
        return RawBytes().raw(framed).str();
    case ActionForm:
        // Here the frame sits inside the action's data, behind a 16-bit length, and the key
        // "zipped" marks it as compressed. Without that key the reader would hand the frame out
        // unchanged.
        return RawBytes().u32(0).u32(2013).u32(15).str16(framed).u32(0).u32(1).str16("zipped").str16("").str();
    case ComboForm:
        return RawBytes().u32(300).u32(120).u8(1).raw(framed).str();
    }
    return {};
}

// Must stay in step with compressedBody and readForm: a new form needs a case in all three, or its
// tests run on empty data.
QByteArray innerOf(Form form)
{
    switch (form) {
    case SingerForm:
        return singerRecord();
    case NobleForm:
        return nobleRecord();
    case ActionForm:
        return activityResp();
    case ComboForm:
        return actionList();
    }
    return {};
}

// Reads the form and answers a fingerprint of what came out.
QString readForm(Form form, const std::string& body)
{
    // Each value is taken from behind the inflation, so getting it shows that the inner record was
    // reached: "12", "4321", "20140520" and "2" for the records above.
    switch (form) {
    case SingerForm: {
        tagResCardLightInfoZip a;
        a.unpack(body);
        return QString::fromStdString(a.info.props.at(MINLEVEL));
    }
    case NobleForm: {
        tagResNobleInfoZip a;
        a.unpack(body);
        return QString::number(a.info.uid);
    }
    case ActionForm: {
        // Takes two steps: unpacking the action inflates its data but leaves it as bytes, and the
        // response type then reads those bytes. An error from either step reaches the caller.
        PAppActionEx a;
        a.unpack(body);
        PActivityBatchQuerySingerInfoResp r;
        r.unpack(a.data);
        return QString::number(r.act_id);
    }
    case ComboForm: {
        PComboAppActionCZipMsg m;
        m.unpack(body);
        return QString::number(m.actions.size());
    }
    }
    return {};
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestVectors_data()
    {
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<QByteArray>("expected");

        // Traced by field: 0x20 is maxType 32, then minType 0, a body length of 4, the uid 1234 =
        // 0x4d2 as d2040000, and a zero length for the empty long message.
        QTest::newRow("singer 1234") << q(makeSingerInfoRequest(1234))
                                     << hexBytes("20000000"
                                                 "00000000"
                                                 "0400"
                                                 "d2040000"
                                                 "00000000");
        // The body is 8 bytes here: the uid and a further zero number. The last four zero bytes
        // are again the long message's length, outside the body.
        QTest::newRow("noble 1234") << q(makeNobleInfoRequest(1234))
                                    << hexBytes("20000000"
                                                "02000000"
                                                "0800"
                                                "d2040000"
                                                "00000000"
                                                "00000000");

        // The uids 7, 3, 7 go out as a set, so the expected bytes hold count 2 and then 3 and 7 in
        // ascending order.
        const QByteArray activity = RawBytes().u32(20140520).u32(2).u32(3).u32(7).u32(0).str16("").bytes();
        // Three layers are nested: the activity request is the data of an action, the action with
        // a zero key count is the body of the envelope, and the envelope is 300/123.
        const QByteArray activityAction = RawBytes().raw(appAction(0, 2013, 14, activity)).u32(0).bytes();
        QTest::newRow("activity 7,3,7") << q(makeSingerActivityRequest({7, 3, 7}))
                                        << RawBytes().u32(300).u32(123).str16(activityAction).u32(0).bytes();

        // Subscribing and cancelling send the same three numbers; the action type alone tells them
        // apart, 1 for subscribe and 3 for cancel.
        const QByteArray sub = RawBytes().u32(100).u32(200).u32(300).bytes();
        QTest::newRow("subscribe") << q(makeSubscribeRequest(true, 100, 200, 300))
                                   << RawBytes().u32(300).u32(101).str16(appAction(2018, 1016, 1, sub)).u32(0).bytes();
        QTest::newRow("cancel") << q(makeSubscribeRequest(false, 100, 200, 300))
                                << RawBytes().u32(300).u32(101).str16(appAction(2018, 1016, 3, sub)).u32(0).bytes();
    }

    void requestVectors()
    {
        QFETCH(QByteArray, packed);
        QFETCH(QByteArray, expected);
        QCOMPARE(packed.toHex(), expected.toHex());
    }

    // The envelope has a direct writer, pack(), and the general marshalling route through
    // packToString. Both must give identical bytes, so a change to one has to be made in the
    // other.
    void envelopeWritersAgree()
    {
        PServicePacket packet(300, 120, std::string(70, 'b'));
        QCOMPARE(q(packet.pack()), q(packToString(packet)));
    }

    void envelopeBodyLimit()
    {
        // The body's length is a 16-bit field, so 65536 is the first size that does not fit; both
        // writing routes must refuse it with the same text.
        PServicePacket packet(32, 1, std::string(65536, 'x'));
        QCOMPARE(errorOf([&] { packet.pack(); }), QStringLiteral("push_varstr: szMsg too big"));
        BlockBuffer buffer;
        Pack p(buffer);
        QCOMPARE(errorOf([&] { packet.marshal(p); }), QStringLiteral("push_varstr: szMsg too big"));
        // maxType and minType come before the body on the wire, yet neither may be left in the
        // buffer after a refusal. The size check therefore has to run before the first push.
        QCOMPARE(buffer.size(), 0u);

        packet.szMsg.resize(65535);
        // The 14 bytes around the largest body are two 32-bit types, the 16-bit body length and
        // the 32-bit length of the empty long message.
        QCOMPARE(packet.pack().size(), size_t(14 + 65535));
    }

    void envelopeBodies_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");

        // A packet may end right after an empty body; that is no error, and body() is then empty.
        // If bytes follow, they must form a long message, which body() returns instead.
        QTest::newRow("empty, nothing after") << RawBytes().u32(32).u32(1).u16(0).bytes() << QByteArray() << QString();
        QTest::newRow("empty, then long")
            << RawBytes().u32(32).u32(1).u16(0).str32("long body").bytes() << QByteArray("long body") << QString();
        QTest::newRow("short body, rest ignored")
            << RawBytes().u32(32).u32(1).str16("ab").str32("zz").u8(1).bytes() << QByteArray("ab") << QString();
        // szLongMsg is not read at all behind a body: too few bytes for one are no error.
        QTest::newRow("short body, then too little")
            << RawBytes().u32(32).u32(1).str16("ab").u16(5).bytes() << QByteArray("ab") << QString();
        // Behind an empty body the two remaining bytes are taken as the start of a 32-bit length,
        // so this row fails where the row before it passes.
        QTest::newRow("empty, then too little")
            << RawBytes().u32(32).u32(1).u16(0).u16(5).bytes() << QByteArray() << "pop_uint32: not enough data";
        // The length promises 9 bytes and 3 follow; the error comes from fetching the text, not
        // from reading its length.
        QTest::newRow("truncated body") << RawBytes().u32(32).u32(1).u16(9).raw("abc").bytes() << QByteArray()
                                        << "pop_fetch_ptr: not enough data";
        QTest::newRow("no minType") << RawBytes().u32(32).u16(1).bytes() << QByteArray()
                                    << "pop_uint32: not enough data";
    }

    void envelopeBodies()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        PServicePacket packet;
        QCOMPARE(errorOf([&] { packet.unpack(bytes.toStdString()); }), error);
        // After a failed unpack the packet may be partly filled, so its fields are compared for
        // good rows only.
        if (error.isEmpty()) {
            QCOMPARE(packet.maxType, 32u);
            QCOMPARE(q(packet.body()), body);
        }
    }

    void singerAnswer()
    {
        // The record is read whether or not the answer reports success, so both values of the flag
        // must give the same contents.
        for (const bool success : {true, false}) {
            tagResCardLightInfoZip answer;
            answer.unpack(RawBytes().u8(success).u32(77).zipped(singerRecord()).str());
            QCOMPARE(answer.success, success);
            QCOMPARE(answer.uid, 77u);
            // rawLen keeps the length stated in the frame, which here equals the record's real
            // size.
            QCOMPARE(answer.rawLen, std::uint32_t(singerRecord().size()));
            QCOMPARE(answer.info.props.size(), size_t(3));
            // Key 22 came twice, "12" and then "99"; the first value must remain.
            QCOMPARE(answer.info.props.at(MINLEVEL), std::string("12"));
            QCOMPARE(answer.info.props.at(999), std::string("unlisted"));
            QCOMPARE(answer.info.photos.size(), size_t(2));
            QCOMPARE(answer.info.photos[1].first, std::string("p2"));
            QCOMPARE(answer.info.photos[0].second, std::string("page1"));
        }
    }

    // The singer answer read in place (the protocol client's reading) against the same
    // answer read with texts of its own: the same head and record, or the same error.
    void singerAnswerReadInPlace_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");

        // Four entries under keys 45, 1, 45 and 22 leave three: 1 "song", 22 "7" and 45 "album".
        // The keys are neither sorted nor unique, so a reading that relied on order would differ
        // from the owned one.
        const QByteArray unordered = RawBytes()
                                         .u32(4)
                                         .u32(45)
                                         .str16("album")
                                         .u32(1)
                                         .str16("song")
                                         .u32(45)
                                         .str16("second album")
                                         .u32(22)
                                         .str16("7")
                                         .u32(0)
                                         .bytes();
        // The repeated letter compresses to a short stream but inflates to 6016 bytes: two counts
        // of 4 bytes, a text of 2 + 6000 and one of 2 + 4.
        const QByteArray large = RawBytes().u32(0).u32(1).str16(QByteArray(6000, 'p')).str16("page").bytes();
        const QByteArray record = singerRecord();
        const QByteArray stream = RawBytes::zlib(record);
        QByteArray damaged = stream;
        // Flipping bits in place keeps the stream's length right, so the framing still reads well
        // and the failure has to come from inflation.
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
        const auto head = [](bool success) { return RawBytes().u8(success).u32(77); };
        const QString unzip = QStringLiteral("UNZIP tagResCardLightInfoZip error");
        const QString shortData = QStringLiteral("pop_fetch_ptr: not enough data");

        QTest::newRow("ordinary") << head(true).zipped(record).bytes() << QString();
        QTest::newRow("error answer") << head(false).zipped(record).bytes() << QString();
        QTest::newRow("keys out of order and repeated") << head(true).zipped(unordered).bytes() << QString();
        QTest::newRow("empty record") << head(true).zipped(RawBytes().u32(0).u32(0).bytes()).bytes() << QString();
        QTest::newRow("beyond the inline buffer") << head(true).zipped(large).bytes() << QString();
        // The stated length acts as an upper limit, not as an exact size: 100 too many is
        // accepted, while one too few in the next row is refused.
        QTest::newRow("stated more") << head(true).zipped(record, std::uint32_t(record.size() + 100)).bytes()
                                     << QString();
        QTest::newRow("stated less") << head(true).zipped(record, std::uint32_t(record.size() - 1)).bytes() << unzip;
        QTest::newRow("damaged stream") << head(true).u32(std::uint32_t(record.size())).str32(damaged).bytes() << unzip;
        // The stream itself is sound and small; the stated length alone, one above the bound, is
        // enough for refusal.
        QTest::newRow("over the bound") << head(true).zipped(record, kMaxInflatedLength + 1).bytes() << unzip;
        // Cutting the outer bytes leaves fewer than the stream's 32-bit length promises, so
        // reading stops before inflation is tried.
        QTest::newRow("stream cut short") << head(true).zipped(record).bytes().chopped(3) << shortData;
        // Here the stream is complete and the record inside is short. The cut takes the last empty
        // text's length and one letter of "p2", whose length of 2 then exceeds what is left.
        QTest::newRow("record cut short") << head(true).zipped(record.chopped(3)).bytes() << shortData;
        QTest::newRow("head only") << RawBytes().u8(1).u16(7).bytes() << QStringLiteral("pop_uint32: not enough data");
    }

    void singerAnswerReadInPlace()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // Holds the bytes for the whole test, because Unpack and the view read them where they
        // lie.
        const std::string bytes = body.toStdString();

        tagResCardLightInfoZip owned;
        QCOMPARE(errorOf([&] { owned.unpack(bytes); }), error);
        bool success = false;
        std::uint32_t uid = 0;
        std::uint32_t rawLen = 0;
        tagResCardLightInfo inPlace;
        QCOMPARE(errorOf([&] {
                     Unpack up(bytes.data(), bytes.size());
                     const tagResCardLightInfoZipView answer(up);
                     success = answer.success();
                     uid = answer.uid();
                     rawLen = answer.rawLen();
                     // The copy has to be made inside the lambda: the view ends with it, while the
                     // comparisons below need texts that outlive it.
                     inPlace = answer.info().toOwned();
                 }),
                 error);
        // On a failed reading the two sides have agreed on the error text, and what they had
        // filled in by then is not compared.
        if (!error.isEmpty())
            return;
        QCOMPARE(success, owned.success);
        QCOMPARE(uid, owned.uid);
        QCOMPARE(rawLen, owned.rawLen);
        QVERIFY(inPlace.props == owned.info.props);
        QVERIFY(inPlace.photos == owned.info.photos);
    }

    void nobleAnswer()
    {
        tagResNobleInfoZip answer;
        answer.unpack(RawBytes().zipped(nobleRecord()).str());
        QCOMPARE(answer.info.result, 0u);
        QCOMPARE(answer.info.uid, 4321u);
        QCOMPARE(answer.info.props.at(NOBLE_NAME), std::string("\xe5\x85\xac"));
        QCOMPARE(answer.info.medals.size(), size_t(2));
        QCOMPARE(answer.info.medals[0].at(MEDAL_ID), std::string("8"));
        // A medal without properties still counts as a medal; dropping it would shift the
        // positions of those after it.
        QVERIFY(answer.info.medals[1].empty());
        QCOMPARE(answer.info.extend.at("k"), std::string("v"));
    }

    void actionDataZippedOnlyWithTheKey()
    {
        const QByteArray framed = RawBytes().zipped(activityResp()).bytes();
        PAppActionEx plain;
        // A key other than "zipped" leaves the data as it came, even though these bytes happen to
        // be a valid compressed frame.
        plain.unpack(RawBytes().raw(appAction(0, 2013, 15, framed)).u32(1).str16("other").str16("1").str());
        QCOMPARE(q(plain.data), framed);

        PAppActionEx zipped;
        // The key's presence decides, not its value: an empty text inflates here, and "x" does so
        // below.
        zipped.unpack(RawBytes().raw(appAction(0, 2013, 15, framed)).u32(1).str16("zipped").str16("").str());
        QCOMPARE(q(zipped.data), activityResp());

        PActivityBatchQuerySingerInfoResp resp;
        resp.unpack(zipped.data);
        QCOMPARE(resp.act_id, 20140520u);
        // The extra parentheses keep the commas of the map type and its braces from being taken as
        // macro argument separators.
        QVERIFY((resp.uid_status == std::map<std::uint32_t, std::uint32_t>{{3, 1}, {9, 0}}));

        PAppActionEx tooShort;
        QCOMPARE(errorOf([&] {
                     // Two bytes of data cannot hold the 32-bit stated length, so the frame's own
                     // reading fails before any stream is looked at.
                     tooShort.unpack(
                         RawBytes().raw(appAction(0, 2013, 15, "ab")).u32(1).str16("zipped").str16("x").str());
                 }),
                 QStringLiteral("pop_uint32: not enough data"));
    }

    void comboLists()
    {
        PComboAppActionCZipMsg empty;
        // A zero count with the flag off is a complete message with no actions.
        empty.unpack(RawBytes().u32(1).u32(2).u8(0).u32(0).str());
        QVERIFY(!empty.zipped);
        QVERIFY(empty.actions.empty());
        QCOMPARE(empty.msgType, 1u);

        for (const bool zipped : {false, true}) {
            RawBytes body;
            body.u32(300).u32(120).u8(zipped);
            // The list's bytes are the same in both rounds; the flag byte before them tells the
            // reader whether to expect a frame or the bare list.
            zipped ? body.zipped(actionList()) : body.raw(actionList());
            PComboAppActionCZipMsg msg;
            msg.unpack(body.str());
            QCOMPARE(msg.actions.size(), size_t(2));
            QCOMPARE(msg.actions[0].actionType, 4u); // wire order
            SubscribeAnchorRes res;
            res.unpack(msg.actions[1].data);
            QCOMPARE(res.result, 1u);
            QCOMPARE(res.curid, 11u);
            QCOMPARE(res.channelId, 22u);
            QCOMPARE(res.id, 6u);
        }
    }

    void inflation_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("statedDelta"); // stated length relative to the real one
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("overBound");
        QTest::addColumn<QString>("error");

        // The texts are compared exactly, so they stand here as each reader throws them: the noble
        // form shares the singer's, and the list's ends in "err".
        const struct
        {
            Form form;
            const char* name;
            const char* error;
            const char* result;
        } forms[] = {
            {SingerForm, "singer", "UNZIP tagResCardLightInfoZip error", "12"},
            {NobleForm, "noble", "UNZIP tagResCardLightInfoZip error", "4321"},
            {ActionForm, "action data", "UNZIP PComboAppActionCZipMsg error", "20140520"},
            {ComboForm, "action list", "UNZIP PComboAppActionCZipMsg err", "2"},
        };
        for (const auto& f : forms) {
            QTest::addRow("%s exact", f.name) << int(f.form) << 0 << false << false << QString();
            QTest::addRow("%s stated more", f.name) << int(f.form) << 1000 << false << false << QString();
            QTest::addRow("%s stated less", f.name) << int(f.form) << -1 << false << false << f.error;
            QTest::addRow("%s damaged", f.name) << int(f.form) << 0 << true << false << f.error;
            QTest::addRow("%s over bound", f.name) << int(f.form) << 0 << false << true << f.error;
        }
    }

    void inflation()
    {
        QFETCH(int, form);
        QFETCH(int, statedDelta);
        QFETCH(bool, damaged);
        QFETCH(bool, overBound);
        QFETCH(QString, error);

        const QByteArray inner = innerOf(Form(form));
        QByteArray stream = RawBytes::zlib(inner);
        if (damaged)
            stream[stream.size() / 2] = char(stream[stream.size() / 2] ^ 0x55);
        // For the 30-byte activity record the deltas 0, 1000 and -1 state 30, 1030 and 29. A row
        // over the bound ignores the delta.
        const std::uint32_t stated = overBound ? kMaxInflatedLength + 1 : std::uint32_t(inner.size() + statedDelta);
        const std::string body = compressedBody(Form(form), stated, stream);
        QString result;
        QCOMPARE(errorOf([&] { result = readForm(Form(form), body); }), error);
        if (error.isEmpty())
            QVERIFY(!result.isEmpty());
    }

    void inflationBoundItself()
    {
        const std::string stream = answer::zip("abc");
        // The bound itself is still allowed, and the result has the stream's three bytes, not the
        // stated length.
        QCOMPARE(inflateStated(kMaxInflatedLength, stream, "e"), std::string("abc"));
        // The caller's text becomes the error message, which is how the forms come to report
        // different errors for the same failure.
        QCOMPARE(errorOf([&] { inflateStated(0xFFFFFFFFu, stream, "claimed too much"); }),
                 QStringLiteral("claimed too much"));
        // A stated length of zero is valid when the stream inflates to nothing.
        QCOMPARE(inflateStated(0, answer::zip(""), "e"), std::string());
    }

    void truncatedAnswers_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("error");
        // These three forms end with the compressed stream, so cutting three bytes off the body
        // shortens the stream below its own stated length.
        QTest::newRow("singer") << int(SingerForm) << "pop_fetch_ptr: not enough data";
        QTest::newRow("noble") << int(NobleForm) << "pop_fetch_ptr: not enough data";
        QTest::newRow("combo") << int(ComboForm) << "pop_fetch_ptr: not enough data";
    }

    void truncatedAnswers()
    {
        QFETCH(int, form);
        QFETCH(QString, error);
        const QByteArray inner = innerOf(Form(form));
        std::string body = compressedBody(Form(form), std::uint32_t(inner.size()), RawBytes::zlib(inner));
        body.resize(body.size() - 3);
        QCOMPARE(errorOf([&] { readForm(Form(form), body); }), error);
    }

    void innerRecordTruncatedAfterInflation()
    {
        const QByteArray inner = singerRecord().left(singerRecord().size() - 3);
        tagResCardLightInfoZip answer;
        // The frame states the shortened record's true size, so inflation succeeds and the error
        // is that of an ordinary short read instead of an UNZIP text.
        QCOMPARE(errorOf([&] { answer.unpack(RawBytes().u8(1).u32(1).zipped(inner).str()); }),
                 QStringLiteral("pop_fetch_ptr: not enough data"));
    }

    void classification_data()
    {
        QTest::addColumn<bool>("ent");
        QTest::addColumn<uint>("maxType");
        QTest::addColumn<uint>("minType");
        QTest::addColumn<int>("kind");

        // The connection counts as much as the type pair: 300/120 is SubscribeInfo on AppIdEnt but
        // Ignored on AppId, and 32/1 is the other way round. The two request rows check that types
        // used for sending are not taken for answers.
        QTest::newRow("32/1 appid") << false << 32u << 1u << int(IncomingMessage::SingerInfo);
        QTest::newRow("32/3 appid") << false << 32u << 3u << int(IncomingMessage::NobleInfo);
        QTest::newRow("300/123 appid") << false << 300u << 123u << int(IncomingMessage::SingerActivity);
        QTest::newRow("300/120 appid_ent") << true << 300u << 120u << int(IncomingMessage::SubscribeInfo);
        QTest::newRow("300/120 appid") << false << 300u << 120u << int(IncomingMessage::Ignored);
        QTest::newRow("32/1 appid_ent") << true << 32u << 1u << int(IncomingMessage::Ignored);
        QTest::newRow("32/0 request") << false << 32u << 0u << int(IncomingMessage::Ignored);
        QTest::newRow("300/101 request") << true << 300u << 101u << int(IncomingMessage::Ignored);
    }

    void classification()
    {
        QFETCH(bool, ent);
        QFETCH(uint, maxType);
        QFETCH(uint, minType);
        QFETCH(int, kind);
        QCOMPARE(int(classifyIncoming(ent ? ServiceConnection::AppIdEnt : ServiceConnection::AppId, maxType, minType)),
                 kind);
    }

    // The answer writers must produce what the independent byte writer produces.
    void answerWritersMatchTheBytes()
    {
        tagResCardLightInfo singer;
        // A map cannot hold the repeated key of singerRecord, so the writer's count is 3 and the
        // expected bytes are written out anew.
        singer.props = {{1, "http://song"}, {22, "12"}, {999, "unlisted"}};
        singer.photos = {{"p1", "page1"}, {"p2", ""}};
        QCOMPARE(q(answer::pack(singer)), RawBytes()
                                              .u32(3)
                                              .u32(1)
                                              .str16("http://song")
                                              .u32(22)
                                              .str16("12")
                                              .u32(999)
                                              .str16("unlisted")
                                              .u32(2)
                                              .str16("p1")
                                              .str16("page1")
                                              .str16("p2")
                                              .str16("")
                                              .bytes());
        tagResCardLightInfoZip singerAnswer;
        singerAnswer.unpack(answer::singerInfoAnswerBody(false, 77, singer));
        QVERIFY(!singerAnswer.success);
        QCOMPARE(singerAnswer.uid, 77u);
        QVERIFY(singerAnswer.info.props == singer.props);

        tagResNobleInfo noble;
        noble.uid = 4321;
        noble.props = {{3, "\xe5\x85\xac"}, {25, "2030-01-02 03:04:05"}};
        noble.medals = {{{16, "8"}}, {}};
        noble.extend = {{"k", "v"}};
        // The struct repeats nobleRecord field by field, which lets the hand-written record serve
        // as the expected bytes.
        QCOMPARE(q(answer::pack(noble)), nobleRecord());
        tagResNobleInfoZip nobleAnswer;
        nobleAnswer.unpack(answer::nobleInfoAnswerBody(noble));
        QCOMPARE(nobleAnswer.info.uid, 4321u);

        PActivityBatchQuerySingerInfoResp resp;
        resp.act_id = 20140520;
        resp.uid_status = {{3, 1}, {9, 0}};
        QCOMPARE(q(answer::pack(resp)), activityResp());
        // Uncompressed, the answer is action 15 with a zero key count; the compressed variant is
        // checked by reading it back instead of comparing its stream.
        QCOMPARE(q(answer::singerActivityAnswerBody(resp, false)),
                 RawBytes().raw(appAction(0, 2013, 15, activityResp())).u32(0).bytes());
        PAppActionEx zippedAction;
        zippedAction.unpack(answer::singerActivityAnswerBody(resp, true));
        QCOMPARE(q(zippedAction.data), activityResp());

        std::vector<answer::SubscribeAnswer> subs(2);
        // isCancel selects action type 4, and its default gives type 2, matching the two entries
        // of actionList. The braces below fill result, curid, channelId and id.
        subs[0].isCancel = true;
        subs[0].res = {0, 11, 22, 5};
        subs[1].res = {1, 11, 22, 6};
        QCOMPARE(q(answer::subscribeAnswerBody(subs, false)),
                 RawBytes().u32(300).u32(120).u8(0).raw(actionList()).bytes());
        PComboAppActionCZipMsg combo;
        combo.unpack(answer::subscribeAnswerBody(subs, true));
        QVERIFY(combo.zipped);
        QCOMPARE(combo.actions.size(), size_t(2));
        QCOMPARE(q(combo.actions[0].data), subscribeRes(0, 5));
    }

    void requestReaders()
    {
        PServicePacket packet;
        // Peels the layers in the order they were built: envelope, action, then the request in the
        // action's data. The repeated 9 is already gone, and the set holds 3 and 9.
        packet.unpack(makeSingerActivityRequest({9, 3, 9}));
        PAppActionEx action;
        action.unpack(packet.body());
        PActivityBatchQuerySingerInfoReq req;
        answer::unpack(action.data, req);
        QCOMPARE(req.act_id, 20140520u);
        QVERIFY((req.uids == std::set<std::uint32_t>{3, 9}));

        // The same packet object is reused, so unpacking must replace the former body completely.
        packet.unpack(makeNobleInfoRequest(5));
        PQueryNobleInfoReq noble;
        answer::unpack(packet.body(), noble);
        QCOMPARE(noble.uid, 5u);

        packet.unpack(makeSubscribeRequest(false, 1, 2, 3));
        PAppAction sub;
        sub.unpack(packet.body());
        SubscribeAnchorReq subReq;
        answer::unpack(sub.data, subReq);
        QCOMPARE(sub.actionType, 3u);
        QCOMPARE(subReq.channelId, 2u);
        QCOMPARE(subReq.id, 3u);
    }
};

QTEST_APPLESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
