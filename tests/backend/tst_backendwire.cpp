// The simulator's wire side, driven by a client that knows only the framing and
// the byte layouts of the messages.
#include "rawwire.h"

#include "glimmerixbackend/backendsimulator.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

using namespace glimmerix::backend;
using namespace rawwire;

namespace {

// The simulator ties each message kind to the application id a client logs in with: the tests ask
// for singer, noble and activity data on this one.
constexpr quint32 kCardAppId = 15004;
// Subscriptions go over a connection with this id. A singer request sent here gets no answer, see
// messagesOnTheWrongConnectionAreIgnored.
constexpr quint32 kEntAppId = 15012;

// One decoded singer answer. streamValid is kept apart from the decoder's return value, so a test
// can tell a damaged stream from a damaged message.
struct SingerAnswer
{
    bool success = false;
    quint32 uid = 0;
    bool streamValid = false;
    QMap<quint32, QByteArray> props;
    QList<QPair<QByteArray, QByteArray>> photos;
};

// Reads a flag byte, the uid, the inflated length and the compressed stream, then the properties
// and photos inside that stream. A stream that does not inflate to exactly rawLen bytes still
// returns true, with streamValid false and props and photos empty; the "malformed" row of
// singerFaults depends on that. False means the layout itself, outside or inside the stream, could
// not be read.
bool decodeSinger(const QByteArray& body, SingerAnswer* out)
{
    Reader r(body);
    out->success = r.u8() != 0;
    out->uid = r.u32();
    const quint32 rawLen = r.u32();
    const QByteArray stream = r.varstr32();
    if (!r.ok() || !r.atEnd())
        return false;
    QByteArray raw;
    out->streamValid = inflate(stream, rawLen, &raw) && raw.size() == static_cast<qsizetype>(rawLen);
    if (!out->streamValid)
        return true;
    Reader info(raw);
    out->props = info.u32StringMap();
    // The count comes from the wire, so info.ok() is tested on each round: a count larger than the
    // data ends at the first failed read instead of running on.
    for (quint32 count = info.u32(); info.ok() && count > 0; --count) {
        // Link and page are read in statements of their own because C++ leaves the evaluation
        // order of function arguments open, and two reads in one call could swap them.
        const QByteArray link = info.varstr();
        const QByteArray page = info.varstr();
        out->photos.append({link, page});
    }
    // Bytes left over count as an error, so a field the layout does not know shows up here.
    return info.ok() && info.atEnd();
}

struct NobleAnswer
{
    quint32 result = 0;
    quint32 uid = 0;
    QMap<quint32, QByteArray> props;
    QList<QMap<quint32, QByteArray>> medals;
};

// Unlike the singer answer, the result code and uid lie inside the compressed stream. Without
// inflating it there is nothing to report, so a bad stream returns false here.
bool decodeNoble(const QByteArray& body, NobleAnswer* out)
{
    Reader r(body);
    const quint32 rawLen = r.u32();
    const QByteArray stream = r.varstr32();
    QByteArray raw;
    if (!r.ok() || !r.atEnd() || !inflate(stream, rawLen, &raw))
        return false;
    Reader info(raw);
    out->result = info.u32();
    out->uid = info.u32();
    out->props = info.u32StringMap();
    for (quint32 count = info.u32(); info.ok() && count > 0; --count)
        out->medals.append(info.u32StringMap());
    // The closing map is of no interest to the tests, but it has to be consumed for atEnd() to
    // hold.
    info.stringStringMap();
    return info.ok() && info.atEnd();
}

// The wrapper shared by activity and subscription answers; data holds the inner message still
// encoded.
struct Action
{
    quint32 svcType = 0;
    quint32 appId = 0;
    quint32 actionType = 0;
    QByteArray data;
};

// Reads one action and leaves the reader right behind it. The trailing map is dropped but must be
// read, since decodeSubscribe finds the next action of its list directly after it.
Action readAction(Reader& r)
{
    Action a;
    a.svcType = r.u32();
    a.appId = r.u32();
    a.actionType = r.u32();
    a.data = r.varstr();
    r.u32StringMap();
    return a;
}

// PAppActionEx 2013/15 with the activity answer; zipped tells which form came.
bool decodeActivity(const QByteArray& body, quint32* actId, QMap<quint32, quint32>* status, bool* zipped)
{
    Reader r(body);
    Action action = readAction(r);
    const QMap<QByteArray, QByteArray> ext = r.stringStringMap();
    if (!r.ok() || !r.atEnd() || action.appId != 2013 || action.actionType != 15)
        return false;
    *zipped = ext.contains("zipped");
    // The zipped form carries a length and a compressed stream in place of the plain answer.
    // Inflating back into action.data lets the code below read both forms alike.
    if (*zipped) {
        Reader z(action.data);
        const quint32 rawLen = z.u32();
        const QByteArray stream = z.varstr32();
        if (!z.ok() || !inflate(stream, rawLen, &action.data))
            return false;
    }
    Reader resp(action.data);
    *actId = resp.u32();
    for (quint32 count = resp.u32(); resp.ok() && count > 0; --count) {
        const quint32 uid = resp.u32();
        status->insert(uid, resp.u32());
    }
    // These two trailing fields are read only to reach the end of the answer, which the return
    // value insists on.
    resp.stringStringMap();
    resp.varstr();
    return resp.ok() && resp.atEnd();
}

struct SubscribeResult
{
    quint32 actionType = 0;
    quint32 result = 0;
    quint32 curid = 0;
    quint32 channelId = 0;
    quint32 id = 0;
};

// Reads a list of actions that comes plain or compressed as a whole, which a flag byte in the
// header tells. One action with an unexpected service type or application id fails the entire
// answer.
bool decodeSubscribe(const QByteArray& body, QList<SubscribeResult>* results, bool* zipped)
{
    Reader r(body);
    r.u32();
    r.u32();
    *zipped = r.u8() != 0;
    // The header is two 32-bit numbers and the flag, 4 + 4 + 1 = 9 bytes. In the plain form the
    // list follows at once with no length before it, so it is cut out by position; in the zipped
    // form this value is overwritten.
    QByteArray list = body.mid(9);
    if (*zipped) {
        const quint32 rawLen = r.u32();
        const QByteArray stream = r.varstr32();
        if (!r.ok() || !r.atEnd() || !inflate(stream, rawLen, &list))
            return false;
    }
    Reader l(list);
    for (quint32 count = l.u32(); l.ok() && count > 0; --count) {
        const Action action = readAction(l);
        if (action.svcType != 2018 || action.appId != 1016)
            return false;
        Reader d(action.data);
        SubscribeResult res;
        res.actionType = action.actionType;
        res.result = d.u32();
        res.curid = d.u32();
        res.channelId = d.u32();
        res.id = d.u32();
        // Only the four leading numbers are required; data behind them in the action is accepted.
        if (!d.ok())
            return false;
        results->append(res);
    }
    return l.ok() && l.atEnd();
}

} // namespace

// Simulator and clients live in one process. The simulator is started once and serves all tests,
// init() puts its data and switches back before each, and every test opens connections of its own.
class TestBackendWire : public QObject
{
    Q_OBJECT

private:
    BackendSimulator m_simulator;
    quint16 m_port = 0;

    // Sends one request and waits for its answer. QVERIFY returns without a value and does not fit
    // a function like this, so a failure only warns and the caller's comparisons must catch it:
    // with no answer uid stays 0, which differs from the 999 of the "unknown user" row although
    // success is false in both.
    SingerAnswer askSinger(Client& client, quint32 uid)
    {
        client.sendFrame(singerInfoRequest(uid));
        Envelope envelope;
        SingerAnswer answer;
        if (!client.nextEnvelope(&envelope) || envelope.maxType != 32 || envelope.minType != 1
            || !decodeSinger(envelope.body, &answer))
            qWarning("no readable singer answer");
        return answer;
    }

    NobleAnswer askNoble(Client& client, quint32 uid)
    {
        client.sendFrame(nobleInfoRequest(uid));
        Envelope envelope;
        NobleAnswer answer;
        // Zero means success, so the default would make a missing answer look like a good one. Any
        // non-zero start value prevents that; a decoded answer overwrites it.
        answer.result = 0xDEAD;
        if (!client.nextEnvelope(&envelope) || envelope.maxType != 32 || envelope.minType != 3
            || !decodeNoble(envelope.body, &answer))
            qWarning("no readable noble answer");
        return answer;
    }

    // Sends one subscribe or unsubscribe request for channel 5555 and expects exactly one result.
    // If no answer arrives, zipped keeps the caller's value and a default result is returned,
    // whose result is 0, so callers should compare other fields too.
    SubscribeResult subscribe(Client& client, bool on, quint32 curid, quint32 id, bool* zipped)
    {
        client.sendFrame(subscribeRequest(on, curid, 5555, id));
        Envelope envelope;
        QList<SubscribeResult> results;
        if (!client.nextEnvelope(&envelope) || envelope.maxType != 300 || envelope.minType != 120
            || !decodeSubscribe(envelope.body, &results, zipped) || results.size() != 1)
            qWarning("no readable subscription answer");
        return results.value(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerix.backend.*.debug=false"));
        QString error;
        QVERIFY2(m_simulator.start(Endpoint(), Endpoint(), &error), qPrintable(error));
        // The port is known only after start(), so it is asked for here rather than fixed in the
        // test.
        m_port = m_simulator.wireEndpoint().port;
        QVERIFY(m_port != 0);
    }

    // Qt Test runs this before each test function and each data row. Subscriptions change the
    // data, and rows such as "hangup" return with their fault still switched on; without the reset
    // both would leak into the next test.
    void init()
    {
        m_simulator.setData(BackendData::sample());
        m_simulator.faults().clearAll();
        // The activity and subscription tests count on a plain answer first and a zipped one
        // second.
        m_simulator.setZipPolicy(ZipPolicy::Alternate);
    }

    void singerAnswer_data()
    {
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QByteArray>("minLevel");
        QTest::addColumn<int>("photos");
        QTest::newRow("singer and noble") << 10001u << true << QByteArray("3") << 4;
        QTest::newRow("singer without medals") << 10002u << true << QByteArray("1") << 1;
        // The request has room for 32 bits only. An id such as 4294987301, which is 2^32 + 20005,
        // therefore travels as 20005, and the answer must repeat that number.
        QTest::newRow("id of 2^32 and more, by its low 32 bits") << 20005u << true << QByteArray("5") << 2;
        QTest::newRow("plain user") << 10004u << false << QByteArray() << 0;
        QTest::newRow("unknown user") << 999u << false << QByteArray() << 0;
    }

    void singerAnswer()
    {
        QFETCH(quint32, uid);
        QFETCH(bool, success);
        QFETCH(QByteArray, minLevel);
        QFETCH(int, photos);

        Client client;
        QVERIFY(client.connectTo(m_port, kCardAppId));
        const SingerAnswer answer = askSinger(client, uid);
        QCOMPARE(answer.success, success);
        QCOMPARE(answer.uid, uid);
        QVERIFY2(answer.streamValid, "the stream must inflate to rawLen also in an error answer");
        // A missing key yields an empty array, which is what the rows without success expect.
        QCOMPARE(answer.props.value(22), minLevel);
        QCOMPARE(answer.photos.size(), photos);
        const QByteArray base = (m_simulator.httpBaseUrl() + QStringLiteral("/pictures/photo/")).toUtf8();
        for (const auto& photo : answer.photos)
            QVERIFY2(photo.first.startsWith(base), photo.first.constData());
    }

    void nobleAnswer_data()
    {
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("carId");
        QTest::addColumn<QList<QByteArray>>("medalIds");
        QTest::newRow("noble with car and medals")
            << 10001u << true << QByteArray("Marquis") << QByteArray("7") << QList<QByteArray>{"16", "21", "35"};
        // A noble whose time has run out is still known and keeps title and medals, but no car is
        // reported.
        QTest::newRow("expired noble") << 10003u << true << QByteArray("Earl") << QByteArray()
                                       << QList<QByteArray>{"16"};
        QTest::newRow("singer, no title") << 10002u << true << QByteArray() << QByteArray() << QList<QByteArray>{};
        QTest::newRow("unknown user") << 999u << false << QByteArray() << QByteArray() << QList<QByteArray>{};
    }

    void nobleAnswer()
    {
        QFETCH(quint32, uid);
        QFETCH(bool, known);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, carId);
        QFETCH(QList<QByteArray>, medalIds);

        Client client;
        QVERIFY(client.connectTo(m_port, kCardAppId));
        const NobleAnswer answer = askNoble(client, uid);
        // Only zero or not is compared, as the table does not fix the code for an unknown user.
        QCOMPARE(answer.result == 0, known);
        QCOMPARE(answer.uid, uid);
        QCOMPARE(answer.props.value(3), title);
        QCOMPARE(answer.props.value(4), carId);
        if (!carId.isEmpty())
            QVERIFY(answer.props.value(12).startsWith(m_simulator.httpBaseUrl().toUtf8() + "/pictures/car/"));
        // The ids are gathered in the order received, so the comparison below checks the order of
        // the medals as well as their number.
        QList<QByteArray> ids;
        for (const auto& medal : answer.medals) {
            ids.append(medal.value(16));
            QVERIFY(medal.value(22).startsWith(m_simulator.httpBaseUrl().toUtf8() + "/pictures/medal/"));
        }
        QCOMPARE(ids, medalIds);
    }

    void loggedInNobleEndsWithinAWeek()
    {
        Client client;
        QVERIFY(client.connectTo(m_port, kCardAppId));
        const NobleAnswer answer = askNoble(client, 10006);
        QCOMPARE(answer.result, 0u);
        // The text names no time zone and is read as local time. A missing or unreadable value
        // gives an invalid date, caught below.
        const QDateTime end = QDateTime::fromString(QString::fromUtf8(answer.props.value(25)), "yyyy-MM-dd HH:mm:ss");
        // The clock is read after the answer has come. An end set to exactly seven days from the
        // request then still lies within the upper bound.
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(end.isValid());
        QVERIFY(end > now && end <= now.addDays(7));
        QCOMPARE(m_simulator.data().loggedInUid(), quint64(10006));
    }

    void activityAnswerComesPlainThenZipped()
    {
        Client client;
        QVERIFY(client.connectTo(m_port, kCardAppId));
        // 999 is asked for as well but must be absent from the answer: an unknown user is left
        // out, whereas a known one can be listed with status 0.
        const QMap<quint32, quint32> expected{{10001, 1}, {10002, 0}};
        // The same request goes out twice on one connection, so that only the form of the answer
        // may differ, not its content.
        for (bool expectZipped : {false, true}) {
            client.sendFrame(activityRequest({999, 10001, 10002}));
            Envelope envelope;
            QVERIFY(client.nextEnvelope(&envelope));
            QCOMPARE(envelope.maxType, 300u);
            QCOMPARE(envelope.minType, 123u);
            quint32 actId = 0;
            QMap<quint32, quint32> status;
            bool zipped = false;
            QVERIFY(decodeActivity(envelope.body, &actId, &status, &zipped));
            QCOMPARE(zipped, expectZipped);
            QCOMPARE(actId, 20140520u);
            QCOMPARE(status, expected);
        }
    }

    // Changes the subscription over one connection and looks at property 1 of the noble answer
    // over another, which shows that the state belongs to the simulator and not to the connection.
    void subscriptionChangesState()
    {
        Client cards;
        Client ent;
        QVERIFY(cards.connectTo(m_port, kCardAppId));
        QVERIFY(ent.connectTo(m_port, kEntAppId));
        QCOMPARE(askNoble(cards, 10001).props.value(1), QByteArray("0"));

        // Starts as the opposite of what is expected, so that an answer that never came cannot
        // pass the check for the plain form.
        bool zipped = true;
        SubscribeResult res = subscribe(ent, true, 10006, 10001, &zipped);
        QCOMPARE(zipped, false);
        QCOMPARE(res.actionType, 2u);
        QCOMPARE(res.result, 0u);
        QCOMPARE(res.curid, 10006u);
        QCOMPARE(res.channelId, 5555u);
        QCOMPARE(res.id, 10001u);
        QCOMPARE(askNoble(cards, 10001).props.value(1), QByteArray("1"));

        res = subscribe(ent, false, 10006, 10001, &zipped);
        // The noble request in between does not disturb the alternation: this is the second
        // subscription answer and so the zipped one.
        QCOMPARE(zipped, true);
        QCOMPARE(res.actionType, 4u);
        QCOMPARE(res.result, 0u);
        QCOMPARE(askNoble(cards, 10001).props.value(1), QByteArray("0"));

        res = subscribe(ent, true, 10006, 999, &zipped);
        QVERIFY2(res.result != 0, "an unknown anchor gets an error answer");
    }

    void messagesOnTheWrongConnectionAreIgnored()
    {
        Client ent;
        QVERIFY(ent.connectTo(m_port, kEntAppId));
        // The expected warning has to be registered before the request is sent. Qt Test also fails
        // the test if it never appears, so this checks the warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sent 32 / 0 on application id 15012"));
        ent.sendFrame(singerInfoRequest(10001));
        QByteArray payload;
        // Silence can only be shown by waiting; 200 ms bounds the time spent on it.
        QVERIFY(!ent.nextFrame(&payload, 200));
        QVERIFY(ent.isConnected());
    }

    void frameLimit_data()
    {
        QTest::addColumn<quint32>("announced");
        QTest::addColumn<bool>("closes");
        // The limit is inclusive: 16 * 1024 * 1024 = 16777216 bytes may be announced, 16777217 may
        // not.
        QTest::newRow("exactly 16 MiB") << 16u * 1024 * 1024 << false;
        QTest::newRow("one byte over") << 16u * 1024 * 1024 + 1 << true;
        // The largest length the prefix can hold. Taken as a signed 32-bit number it would be -1
        // and slip under a plain upper limit.
        QTest::newRow("4 GiB - 1") << 0xFFFFFFFFu << true;
    }

    void frameLimit()
    {
        QFETCH(quint32, announced);
        QFETCH(bool, closes);
        Client client;
        QVERIFY(client.connectTo(m_port, kCardAppId));
        if (closes)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("over the limit of 16777216; closing"));
        // Only 64 bytes follow the announced length, so the simulator has to decide by the prefix
        // alone, without waiting for the payload.
        client.sendRaw(u32(announced) + QByteArray(64, 'x'));
        QCOMPARE(client.waitClosed(closes ? 5000 : 200), closes);
        if (!closes) {
            // The accepted frame is still incomplete, so closing now must report the 64 bytes that
            // did arrive.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("closed inside a frame: got 64 of 16777216 bytes"));
            client.close();
            // Runs the event loop so that the simulator notices the close and warns before this
            // test function ends.
            QTest::qWait(100);
        }
    }

    void truncatedAndSplitFramesAreHarmless()
    {
        {
            Client cut;
            QVERIFY(cut.connectTo(m_port, kCardAppId));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("closed inside a frame: got 10 of 100 bytes"));
            cut.sendRaw(u32(100) + QByteArray(10, 'x'));
            // Gives the simulator time to take in the ten bytes before the close; the warning is
            // expected to name that count.
            QTest::qWait(50);
            cut.close();
            QTest::qWait(100);
        }

        Client client;
        QVERIFY(client.connectTo(m_port, kCardAppId));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("frame that is no envelope"));
        // The frame is complete, but three bytes are too few for an envelope. The connection must
        // survive it, as the next request uses the same client.
        client.sendFrame(QByteArray("\x01\x02\x03", 3));
        // One request delivered byte by byte, with pauses.
        const QByteArray request = frame(singerInfoRequest(10001));
        // The pauses make the bytes arrive in many separate reads, with breaks inside the length
        // prefix too, so the simulator has to collect a frame across reads.
        for (char byte : request) {
            client.sendRaw(QByteArray(1, byte));
            QTest::qWait(2);
        }
        Envelope envelope;
        QVERIFY(client.nextEnvelope(&envelope));
        SingerAnswer answer;
        QVERIFY(decodeSinger(envelope.body, &answer));
        QVERIFY(answer.success);
    }

    void unknownApplicationIdCloses()
    {
        Client client;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown application id 4242"));
        // Connecting itself succeeds; the refusal shows only in the close that follows.
        QVERIFY(client.connectTo(m_port, 4242));
        QVERIFY(client.waitClosed());
    }

    // The texts under "expect" steer singerFaults: it compares some as a whole, tests for the
    // beginning "late" and looks for "error" inside. Rewording one changes which checks run.
    void singerFaults_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("expect");
        QTest::newRow("error") << "singer=error"
                               << "error answer";
        QTest::newRow("drop") << "singer=drop"
                              << "nothing";
        QTest::newRow("malformed") << "singer=malformed"
                                   << "does not inflate";
        QTest::newRow("truncated") << "singer=truncated"
                                   << "cut";
        QTest::newRow("delay") << "singer=delay:300"
                               << "late";
        // Two switches at once, separated by a space: the delay set for all messages must combine
        // with the error set for singer answers, giving an error answer that is also late.
        QTest::newRow("delay with error") << "all=delay:300 singer=error"
                                          << "late error answer";
        QTest::newRow("hangup") << "singer=hangup"
                                << "closed inside the frame";
        QTest::newRow("trickle") << "singer=trickle:1"
                                 << "whole";
    }

    void singerFaults()
    {
        QFETCH(QString, spec);
        QFETCH(QString, expect);
        for (const QString& part : spec.split(' ')) {
            QString error;
            QVERIFY2(m_simulator.faults().apply(part, &error), qPrintable(error));
        }

        Client client;
        QVERIFY(client.connectTo(m_port, kCardAppId));
        client.sendFrame(singerInfoRequest(10001));
        QByteArray payload;
        if (expect == "closed inside the frame") {
            // The close is awaited first; after it no complete frame may be found among the bytes
            // received.
            QVERIFY(client.waitClosed());
            QVERIFY(!client.nextFrame(&payload, 50));
            return;
        }
        if (expect == "nothing") {
            QVERIFY(!client.nextFrame(&payload, 300));
            m_simulator.faults().clearAll();
            // Asked again on the same connection, which shows that dropping an answer does not
            // harm the connection.
            client.sendFrame(singerInfoRequest(10001));
            QVERIFY2(client.nextFrame(&payload), "answers again once the switch is off");
            return;
        }
        // The rows delay by 300 ms, so 100 ms of silence tells a delayed answer from an immediate
        // one while leaving a margin for slow machines.
        if (expect.startsWith("late"))
            QVERIFY2(!client.nextFrame(&payload, 100), "answered before the delay");
        QVERIFY(client.nextFrame(&payload));

        Envelope envelope;
        SingerAnswer answer;
        if (expect == "cut") {
            // Cut inside an intact frame: unreadable, and the stream stays in step.
            QVERIFY(!payload.isEmpty());
            // The cut may fall in the envelope or in the singer body, so a failure of either
            // decoder is accepted.
            QVERIFY(!readEnvelope(payload, &envelope) || !decodeSinger(envelope.body, &answer));
            QVERIFY(client.isConnected());
            return;
        }
        QVERIFY(readEnvelope(payload, &envelope));
        QVERIFY(decodeSinger(envelope.body, &answer));
        // Envelope and outer layout are intact here, which is why decodeSinger has returned true;
        // only the compressed stream is spoiled.
        if (expect == "does not inflate") {
            QVERIFY(!answer.streamValid);
            return;
        }
        QVERIFY(answer.streamValid);
        // False for "error answer" and "late error answer", true for "late" and "whole". An error
        // answer has passed the stream check above like any other.
        QCOMPARE(answer.success, !expect.contains("error"));
    }

    // The number after "error:" must come back unchanged as the result code, for noble and
    // subscription answers alike.
    void resultCodeFaults()
    {
        QString error;
        QVERIFY(m_simulator.faults().apply("noble=error:7", &error));
        QVERIFY(m_simulator.faults().apply("subscribe=error:9", &error));
        Client cards;
        Client ent;
        QVERIFY(cards.connectTo(m_port, kCardAppId));
        QVERIFY(ent.connectTo(m_port, kEntAppId));
        QCOMPARE(askNoble(cards, 10001).result, 7u);
        bool zipped = false;
        QCOMPARE(subscribe(ent, true, 10006, 10001, &zipped).result, 9u);
        m_simulator.faults().clearAll();
        // With the faults off, property 1 is still "0": the subscription that was answered with
        // error 9 has not been carried out.
        QCOMPARE(askNoble(cards, 10001).props.value(1), QByteArray("0"));
    }
};

// The tests need an event loop for sockets and timers but no windows, so a main function without
// GUI support is enough.
QTEST_GUILESS_MAIN(TestBackendWire)
#include "tst_backendwire.moc"
