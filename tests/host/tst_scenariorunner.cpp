// glimmerix-host --scenario: a step that fails or an expect that does not match stops
// the run with a non-zero exit, and the event matcher behaves as documented. The
// example scenarios are tests of their own (tests/scenario).
#include "glimmerixtestmain.h"
#include "hostrunner/eventlog.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct RunResult
{
    int exitCode = -1;
    QList<QJsonObject> events;
    QByteArray stderrText;
};

RunResult runHost(const QString& scenarioPath)
{
    QProcess process;
    // Files a scenario saves go to a folder of their own.
    QTemporaryDir workDir;
    process.setWorkingDirectory(workDir.path());
    process.start(QStringLiteral(GLIMMERIX_HOST_PATH), {QStringLiteral("--scenario"), scenarioPath});
    RunResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            result.events.append(QJsonDocument::fromJson(line).object());
    result.stderrText = process.readAllStandardError();
    return result;
}

QString writeScenario(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("scenario.jsonl"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text);
    return path;
}

} // namespace

class TestScenarioRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failingStepsStopTheRun_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<int>("failLine");
        QTest::addColumn<QString>("message");

        QTest::newRow("expect without a match")
            << QByteArray("{\"action\":\"load\"}\n"
                          "{\"action\":\"expect\",\"event\":\"log\",\"match\":{\"tag\":\"nobody\"},\"within\":50}\n"
                          "{\"action\":\"wait\",\"ms\":1}\n")
            << 2 << QStringLiteral("expected at least 1 such event(s), found 0");
        QTest::newRow("event that must be absent") << QByteArray(
            "# a comment\n{\"action\":\"load\"}\n{\"action\":\"expect\",\"event\":\"load\",\"absent\":true}\n")
                                                   << 3 << QStringLiteral("expected no such event, found 1");
        QTest::newRow("unknown action") << QByteArray("{\"action\":\"fly\"}\n") << 1
                                        << QStringLiteral("unknown action \"fly\"");
        QTest::newRow("inject without a connection")
            << QByteArray("{\"action\":\"inject\",\"appId\":\"appid\",\"hex\":\"00\"}\n") << 1
            << QStringLiteral("no ready connection of application 15004");
        QTest::newRow("bad user id") << QByteArray("{\"action\":\"addUser\",\"uid\":-1}\n") << 1
                                     << QStringLiteral("uid: expected a user id (a whole number or decimal text)");
        QTest::newRow("click without a card") << QByteArray("{\"action\":\"clickCard\",\"widget\":\"Notice\"}\n") << 1
                                              << QStringLiteral("no card is open");
        QTest::newRow("save without a card")
            << QByteArray("{\"action\":\"saveCard\",\"path\":\"x.png\"}\n") << 1 << QStringLiteral("no card is open");
        QTest::newRow("screen without a size") << QByteArray("{\"action\":\"screen\",\"size\":[0,1080]}\n") << 1
                                               << QStringLiteral("size: expected [width, height] in pixels");
    }
    void failingStepsStopTheRun()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(int, failLine);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const RunResult result = runHost(writeScenario(dir, scenario));
        QCOMPARE(result.exitCode, 1);
        QJsonObject failure;
        for (const QJsonObject& event : result.events)
            if (event.value("event") == QStringLiteral("fail"))
                failure = event;
        QCOMPARE(failure.value("line").toInt(), failLine);
        QCOMPARE(failure.value("message").toString(), message);
        QVERIFY(!result.events.last().value("ok").toBool());
        // Nothing after the failing step ran.
        for (const QJsonObject& event : result.events)
            QVERIFY(event.value("event") != QStringLiteral("step") || event.value("line").toInt() <= failLine);
    }

    void leftLoadedIsUnloadedAtTheEnd()
    {
        QTemporaryDir dir;
        const RunResult result = runHost(writeScenario(dir, "{\"action\":\"load\",\"result\":true}\n"));
        QCOMPARE(result.exitCode, 0);
        const QJsonObject unload = result.events[result.events.size() - 2];
        QCOMPARE(unload.value("event").toString(), QStringLiteral("unload"));
        QVERIFY(unload.value("automatic").toBool());
        QVERIFY(unload.value("result").toBool());
    }

    void unreadableScenarioFiles_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not JSON") << QByteArray("{\"action\":\"load\"}\n{\"action\":\n")
                                  << QByteArray("line 2: not valid JSON");
        QTest::newRow("no action") << QByteArray("[1,2]\n") << QByteArray("line 1: a step is an object");
    }
    void unreadableScenarioFiles()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        const RunResult result = runHost(writeScenario(dir, scenario));
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.events.isEmpty());
        QVERIFY2(result.stderrText.contains(message), result.stderrText.constData());
    }

    void matcher_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<bool>("matches");
        const QByteArray frame = R"({"event":"frame","appId":15004,"message":{"maxType":32,"body":{"uid":10001}}})";
        QTest::newRow("subset") << QByteArray(R"({"event":"frame"})") << frame << true;
        QTest::newRow("nested subset") << QByteArray(R"({"message":{"body":{"uid":10001}}})") << frame << true;
        QTest::newRow("nested mismatch") << QByteArray(R"({"message":{"body":{"uid":10002}}})") << frame << false;
        QTest::newRow("missing member") << QByteArray(R"({"conn":1})") << frame << false;
        QTest::newRow("number as text") << QByteArray(R"({"appId":"15004"})") << frame << false;
        QTest::newRow("regex") << QByteArray(R"({"event":{"regex":"^fr"}})") << frame << true;
        QTest::newRow("regex on a number") << QByteArray(R"({"appId":{"regex":"15"}})") << frame << false;
        const QByteArray paint = R"({"event":"paint","cells":[{"handler":"A","width":16},{"handler":"B","width":0}]})";
        QTest::newRow("array elements as subsets")
            << QByteArray(R"({"cells":[{"handler":"A"},{"width":0}]})") << paint << true;
        QTest::newRow("array of another length") << QByteArray(R"({"cells":[{"handler":"A"}]})") << paint << false;
        QTest::newRow("object against a scalar") << QByteArray(R"({"event":{"a":1}})") << frame << false;
        QTest::newRow("missing member absent") << QByteArray(R"({"conn":{"missing":true}})") << frame << true;
        QTest::newRow("missing member present") << QByteArray(R"({"appId":{"missing":true}})") << frame << false;
    }
    void matcher()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, event);
        QFETCH(bool, matches);
        QCOMPARE(EventLog::matches(QJsonDocument::fromJson(pattern).object(), QJsonDocument::fromJson(event).object()),
                 matches);
    }
};

GLIMMERIX_TEST_MAIN(TestScenarioRunner)
#include "tst_scenariorunner.moc"
