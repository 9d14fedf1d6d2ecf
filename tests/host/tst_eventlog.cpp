// The scenario runner's event log over a long run: what is kept follows what an
// expect can still look at, not everything that happened.
#include "glimmerixtestmain.h"

#include "hostkit/hostkit.h"
#include "hostrunner/eventlog.h"
#include "hostrunner/kiteventbridge.h"
#include "hostrunner/scenario.h"
#include "hostrunner/scenariorunner.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

QJsonObject numbered(int n)
{
    return QJsonObject{{QStringLiteral("event"), QStringLiteral("e")}, {QStringLiteral("n"), n}};
}

} // namespace

class TestEventLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexesCountEveryEventEvenWhenForgotten()
    {
        EventLog log(nullptr);
        for (int i = 0; i < 10; ++i)
            log.append(numbered(i));
        log.forgetBefore(6);
        QCOMPARE(log.size(), 10);
        QCOMPARE(log.firstKept(), 6);
        QCOMPARE(log.events().size(), 4);
        QCOMPARE(log.events().first().value(QStringLiteral("n")).toInt(), 6);
        const QJsonObject any{{QStringLiteral("event"), QStringLiteral("e")}};
        QCOMPARE(log.count(any, 0), 4);
        QCOMPARE(log.count(any, 8), 2);
        QCOMPARE(log.count(QJsonObject{{QStringLiteral("n"), 7}}, 6), 1);
        log.forgetBefore(3);  // already gone
        log.forgetBefore(20); // beyond the end: all of it
        QCOMPARE(log.events().size(), 0);
        QCOMPARE(log.size(), 10);
        log.append(numbered(10));
        QCOMPARE(log.count(any, 10), 1);
    }

    // Cycles that each mark and expect: the run keeps only the last cycle's events, and
    // the kit keeps no log line of its own (the lines are events).
    void aLongRunKeepsOnlyWhatExpectsCanSee()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QByteArray script = R"({"action":"load","result":true})"
                            "\n"
                            R"({"action":"addUser","uid":10001,"nick":"A","props":{"20":"5"}})"
                            "\n";
        constexpr int kCycles = 40;
        for (int i = 0; i < kCycles; ++i) {
            script += R"({"action":"mark"})"
                      "\n"
                      R"({"action":"enterChannel","channel":880001})"
                      "\n"
                      R"({"action":"paint","view":"userlist","uid":10001})"
                      "\n"
                      R"({"action":"expect","event":"paint"})"
                      "\n"
                      R"({"action":"leaveChannel"})"
                      "\n";
        }
        QFile file(scratch.filePath(QStringLiteral("cycles.jsonl")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(script) == script.size());
        file.close();
        QString error;
        const auto steps = Scenario::load(file.fileName(), &error);
        QVERIFY2(steps, qPrintable(error));

        HostKit kit;
        EventLog log(nullptr);
        int largestKept = 0;
        {
            KitEventBridge bridge(kit, log);
            ScenarioRunner runner(kit, log, nullptr, QStringLiteral(GLIMMERIX_COMPONENT_PATH));
            QVERIFY(runner.run(*steps));
            largestKept = int(log.events().size());
            QVERIFY(kit.logs().lines().isEmpty());
        }
        QVERIFY(log.size() > kCycles * 10);
        // About one cycle is kept (what the last mark left), not all forty.
        QVERIFY2(largestKept < 3 * log.size() / kCycles, qPrintable(QString::number(largestKept)));
    }
};

GLIMMERIX_TEST_MAIN(TestEventLog)
#include "tst_eventlog.moc"
