// The command-line modes of the host's programs that show no window run where there
// is no display at all (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), and the
// sandbox's window says that it needs one instead of the platform aborting.
#include "glimmerixtestmain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built sandbox and host programs as child processes, with the three display variables
// taken out of their environment, and checks how each run ends. The rows of
// runWithoutADisplay_data give a program, its arguments, the exit code and a piece of expected
// text; runWithoutADisplay takes one row at a time through the same steps. A run must end by
// itself before its exit code and text are compared. Where a successful run was asked to write
// channel data, the written file is parsed as well.
class TestHeadlessModes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says"); // on standard output or standard error
        const QString sandbox = QStringLiteral(GLIMMERIX_SANDBOX_PATH);
        const QString host = QStringLiteral(GLIMMERIX_HOST_PATH);
        QTest::newRow("sandbox --help") << sandbox << QStringList{QStringLiteral("--help")} << 0 << "--write-data";
        QTest::newRow("sandbox --version")
            << sandbox << QStringList{QStringLiteral("--version")} << 0 << "glimmerix-sandbox " GLIMMERIX_VERSION;
        // {folder} is a placeholder, because the temporary folder is made later, in the test body.
        // The empty expected text matches any output, so this row rests on the exit code and the
        // written file.
        QTest::newRow("sandbox --write-data")
            << sandbox << QStringList{QStringLiteral("--write-data"), QStringLiteral("{folder}/channel.json")} << 0
            << QString();
        QTest::newRow("sandbox, an unknown option")
            << sandbox << QStringList{QStringLiteral("--no-such-option")} << 1 << "Unknown option 'no-such-option'";
        // A command line that cannot be parsed ends with 1, as in the row above; one that parses
        // but cannot be carried out ends with 2.
        QTest::newRow("sandbox --print-links: a window, which needs a display")
            << sandbox << QStringList{QStringLiteral("--print-links")} << 2
            << "no display to show the window on (DISPLAY is not set)";
        QTest::newRow("host --smoke") << host << QStringList{QStringLiteral("--smoke")} << 0
                                      << "onLoad: true, onUnLoad: true";
        QTest::newRow("host --help") << host << QStringList{QStringLiteral("--help")} << 0 << "--scenario";
        // The backend options both programs share, and read alike.
        QTest::newRow("host, an HTTP address without a backend")
            << host
            << QStringList{QStringLiteral("--smoke"), QStringLiteral("--backend-http"),
                           QStringLiteral("http://127.0.0.1:1")}
            << 2 << "--backend-http and --backend-https need --backend";
        QTest::newRow("sandbox, an HTTP address without a backend")
            << sandbox
            << QStringList{QStringLiteral("--write-data"), QStringLiteral("{folder}/channel.json"),
                           QStringLiteral("--backend-http"), QStringLiteral("http://127.0.0.1:1")}
            << 2 << "--backend-http and --backend-https need --backend";
    }

    void runWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir folder;
        arguments.replaceInStrings(QStringLiteral("{folder}"), folder.path());
        // The rest of the environment is kept. QT_QPA_PLATFORM goes too, since a platform
        // inherited from the test run could stand in for the display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // False for a program that did not start as well as for one still running after 60
        // seconds.
        QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
        const QString output = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        // Checked before the exit code, which means nothing after a crash such as an abort.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(output.right(2000)));
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY2(output.contains(says), qPrintable(output.right(2000)));
        // The exit code matters here: the row with an HTTP address also passes --write-data, but
        // is refused with 2.
        if (exitCode == 0 && arguments.contains(QStringLiteral("--write-data"))) {
            QFile written(folder.filePath(QStringLiteral("channel.json")));
            QVERIFY(written.open(QIODevice::ReadOnly));
            QVERIFY(QJsonDocument::fromJson(written.readAll()).object().contains(QLatin1String("users")));
        }
    }
};

GLIMMERIX_TEST_GUILESS_MAIN(TestHeadlessModes)
#include "tst_headlessmodes.moc"
