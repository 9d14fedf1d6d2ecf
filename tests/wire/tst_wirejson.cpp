/*
 * Checks that frames sent by the component decode to an exact JSON text. The data function pairs
 * each frame with its expected text, taking most frames from the component's own request makers
 * and one from raw hex, and the test function decodes and compares them. Since the comparison is
 * of text, key order, spacing and empty containers all count.
 */
#include <QtTest>

#include "glimmerixwire/wirejson.h"
#include "protocol/requests.h"

using glimmerix::wire::decodeSent;

// The frames the component sends, as scenario logs print them.
class TestWireJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sentFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("json");

        QTest::newRow("singer")
            << QByteArray::fromStdString(sox::makeSingerInfoRequest(77))
            << QByteArray("{\"maxType\":32,\"minType\":0,\"message\":\"PQuerySingerInfoReq\",\"body\":{\"uid\":77}}");
        QTest::newRow("noble") << QByteArray::fromStdString(sox::makeNobleInfoRequest(5))
                               << QByteArray("{\"maxType\":32,\"minType\":2,\"message\":\"PQueryNobleInfoReq\","
                                             "\"body\":{\"uid\":5,\"extend\":{}}}");
        // The uids 9, 3, 9 must come out sorted and without the repeat, as [3,9].
        QTest::newRow("activity")
            << QByteArray::fromStdString(sox::makeSingerActivityRequest({9, 3, 9}))
            << QByteArray("{\"maxType\":300,\"minType\":123,\"message\":\"PAppActionEx\",\"body\":{\"action\":"
                          "{\"svcType\":0,\"appId\":2013,\"actionType\":14,\"props\":{},\"extProps\":{}},"
                          "\"req\":{\"act_id\":20140520,\"uids\":[3,9],\"extend\":{},\"extra\":\"\"}}}");
        // The ids 1, 2 and 3 differ so that a swap between curid, channelId and id would show.
        QTest::newRow("cancel")
            << QByteArray::fromStdString(sox::makeSubscribeRequest(false, 1, 2, 3))
            << QByteArray("{\"maxType\":300,\"minType\":101,\"message\":\"PAppAction\",\"body\":{\"action\":"
                          "{\"svcType\":2018,\"appId\":1016,\"actionType\":3,\"props\":{}},"
                          "\"req\":{\"curid\":1,\"channelId\":2,\"id\":3}}}");
        // A frame that is recognised but not expanded: it still decodes as ok, with an ignored
        // flag in place of message and body.
        QTest::newRow("answer pair") << QByteArray::fromHex("200000000100000000000000000000")
                                     << QByteArray("{\"maxType\":32,\"minType\":1,\"ignored\":true}");
    }

    void sentFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, json);
        const auto result = decodeSent(frame.toStdString());
        QVERIFY(result.ok);
        QCOMPARE(QByteArray::fromStdString(result.json), json);
    }
};

QTEST_APPLESS_MAIN(TestWireJson)
#include "tst_wirejson.moc"
