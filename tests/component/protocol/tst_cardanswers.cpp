// The protocol client's reading of answers into card records, without the client: which
// answer a body is read as on each connection.
#include "cardanswers.h"

#include "glimmerixwire/answers.h"

#include <QtTest>

namespace {

// Writes an answer body in wire form. The kinds are numbered like the alternatives of
// IncomingAnswer, 1 singer, 2 noble, 3 activity, and any other number gives the subscription body,
// which the rows call 4.
std::string body(int kind)
{
    switch (kind) {
    case 1: {
        sox::tagResCardLightInfo info;
        info.props = {{22, "4"}};
        return sox::answer::singerInfoAnswerBody(true, 77, info);
    }
    case 2: {
        sox::tagResNobleInfo info;
        info.uid = 88;
        return sox::answer::nobleInfoAnswerBody(info);
    }
    case 3: {
        sox::PActivityBatchQuerySingerInfoResp resp;
        resp.act_id = sox::kActivityId;
        resp.uid_status = {{5, 1}};
        return sox::answer::singerActivityAnswerBody(resp, false);
    }
    default: {
        sox::answer::SubscribeAnswer answer;
        answer.res = sox::SubscribeAnchorRes{0, 10006, 880001, 31};
        return sox::answer::subscribeAnswerBody({answer}, false);
    }
    }
}

} // namespace

class TestCardAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readIncomingFollowsTheClassification_data()
    {
        QTest::addColumn<bool>("entConnection");
        QTest::addColumn<uint>("maxType");
        QTest::addColumn<uint>("minType");
        QTest::addColumn<int>("kind"); // body written, and the answer read (0: ignored)
        QTest::addColumn<int>("read");

        // The first four rows pair a body with its own connection and type numbers. The last three
        // reuse bodies that are accepted above and change only the connection or the minor type,
        // so their 0 comes from the classification and not from an unreadable body.
        QTest::newRow("singer") << false << 32u << 1u << 1 << 1;
        QTest::newRow("noble") << false << 32u << 3u << 2 << 2;
        QTest::newRow("activity") << false << 300u << 123u << 3 << 3;
        QTest::newRow("subscription") << true << 300u << 120u << 4 << 4;
        QTest::newRow("singer on appid_ent") << true << 32u << 1u << 1 << 0;
        QTest::newRow("subscription on appid") << false << 300u << 120u << 4 << 0;
        QTest::newRow("a request's numbers") << false << 32u << 0u << 1 << 0;
    }

    void readIncomingFollowsTheClassification()
    {
        QFETCH(bool, entConnection);
        QFETCH(uint, maxType);
        QFETCH(uint, minType);
        QFETCH(int, kind);
        QFETCH(int, read);
        const auto conn = entConnection ? sox::ServiceConnection::AppIdEnt : sox::ServiceConnection::AppId;
        const glimmerix::IncomingAnswer answer = glimmerix::readIncoming(conn, maxType, minType, body(kind));
        // Compares the position of the alternative held, so reordering the alternatives of
        // IncomingAnswer changes what the column means.
        QCOMPARE(int(answer.index()), read);
    }
};

QTEST_APPLESS_MAIN(TestCardAnswers)
#include "tst_cardanswers.moc"
