// The command line that glimmerix-host and glimmerix-sandbox share, and the backend it
// starts: the embedded simulator, or the address of one running elsewhere.
#include "glimmerixtestmain.h"

#include "hostlauncher/launchedbackend.h"
#include "hostlauncher/launchoptions.h"

#include <QCommandLineParser>
#include <QUrl>
#include <QtTest>

namespace {

// The options of these arguments; none with the reason.
std::optional<LaunchOptions> parsed(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    // The last two arguments come from the program that uses the options. The first is the
    // component path when no argument names one, which the options test relies on.
    LaunchOptions::declare(parser, QStringLiteral("libcomponent.so"), QStringLiteral("Data."));
    // parse expects the program's name as the first entry and skips it. Unlike process, it reports
    // an error and does not end the program, which would take the test down with it.
    if (!parser.parse(QStringList{QStringLiteral("program")} + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // The second stage refuses options that parse one by one but do not go together, such as
    // --backend-http without --backend.
    return LaunchOptions::read(parser, error);
}

QString authority(const QString& baseUrl)
{
    return QUrl(baseUrl).authority();
}

} // namespace

// Two stages, each with its own table: options stops once the command line is read, while launch
// goes on to start the backend. Mistakes that need no backend to be noticed belong in the first
// table.
class TestLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QStringList>("faults");
        // An empty wire address is what selects the embedded backend.
        QTest::newRow("nothing: the embedded backend") << QStringList() << QString() << QString() << QStringList();
        QTest::newRow("faults, repeated") << QStringList{"--fault", "singer=drop", "--fault", "all=none"} << QString()
                                          << QString() << QStringList{"singer=drop", "all=none"};
        // The IPv6 brackets stay in the wire address, where they keep the colons of the address
        // apart from the one before the port.
        QTest::newRow("a running backend with its addresses")
            << QStringList{"--backend",         "[::1]:4000",      "--backend-http",
                           "http://[::1]:4001", "--backend-https", "https://[::1]:4002"}
            << QString() << "[::1]:4000" << QStringList();
        QTest::newRow("a running backend and a data file for the rows")
            << QStringList{"--backend", "127.0.0.1:4000", "--data", "rows.json"} << QString() << "127.0.0.1:4000"
            << QStringList();
        QTest::newRow("an HTTP address without a backend")
            << QStringList{"--backend-http", "http://127.0.0.1:4001"}
            << "--backend-http and --backend-https need --backend" << QString() << QStringList();
        QTest::newRow("an HTTPS address without a backend")
            << QStringList{"--backend-https", "https://127.0.0.1:4002"}
            << "--backend-http and --backend-https need --backend" << QString() << QStringList();
        QTest::newRow("a fault for a running backend")
            << QStringList{"--backend", "127.0.0.1:4000", "--fault", "singer=drop"}
            << "--fault switches the embedded backend; it is not used with --backend" << QString() << QStringList();
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(QString, wire);
        QFETCH(QStringList, faults);
        QString why;
        const std::optional<LaunchOptions> options = parsed(arguments, &why);
        // Compared in full, so an accepted command line must also leave the reason empty.
        QCOMPARE(why, error);
        QCOMPARE(options.has_value(), error.isEmpty());
        if (!options)
            return;
        QCOMPARE(options->backendWire, wire);
        QCOMPARE(options->faults, faults);
        QCOMPARE(options->componentPath, QStringLiteral("libcomponent.so"));
    }

    void launch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // how the reason starts; empty: launched
        QTest::addColumn<QString>("description");
        // The expected text stops at the colon because the port of the embedded simulator is not
        // fixed by the test.
        QTest::newRow("embedded") << QStringList() << QString() << "embedded, wire 127.0.0.1:";
        QTest::newRow("embedded, with a fault")
            << QStringList{"--fault", "noble=error:7"} << QString() << "embedded, wire 127.0.0.1:";
        // Reading the options accepts this fault text; its mode is looked at only when the backend
        // is launched, so the mistake belongs in this table.
        QTest::newRow("a fault that does not read")
            << QStringList{"--fault", "singer=boom"} << "fault \"singer=boom\": unknown mode" << QString();
        QTest::newRow("a wire address without a port")
            << QStringList{"--backend", "127.0.0.1"} << "--backend: expected HOST:PORT" << QString();
        // The test starts nothing at this address, and the launch has to succeed all the same.
        // Without an HTTP option, the description says (none).
        QTest::newRow("a running backend, wire only")
            << QStringList{"--backend", "[::1]:4000"} << QString() << "external, wire [::1]:4000, http (none)";
    }

    void launch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(QString, description);
        QString why;
        const std::optional<LaunchOptions> options = parsed(arguments, &why);
        // Each row has to pass the option stage, or a failure below could come from the wrong
        // stage.
        QVERIFY2(options, qPrintable(why));
        const std::unique_ptr<LaunchedBackend> backend = LaunchedBackend::launch(*options, nullptr, &why);
        QCOMPARE(backend != nullptr, error.isEmpty());
        if (!backend) {
            QVERIFY2(why.startsWith(error), qPrintable(why));
            return;
        }
        QVERIFY2(backend->description().startsWith(description), qPrintable(backend->description()));
        // A backend running elsewhere has no simulator in this process to look into.
        if (!backend->isEmbedded())
            return;
        QVERIFY(backend->simulator()->isListening());
        // This works because the one launched row with a fault names noble. A new row with a fault
        // for another kind of request would need its own check here.
        QCOMPARE(backend->simulator()->faults().setting(glimmerix::backend::RequestKind::Noble).isActive(),
                 !options->faults.isEmpty());
        QCOMPARE(authority(backend->httpsBase()), backend->simulator()->httpsEndpoint().toString());
        QCOMPARE(backend->httpBase(), backend->simulator()->httpBaseUrl());
    }

    // A simulator that cannot serve TLS fails the launch: the component would otherwise
    // send its login ticket over plain http.
    void embeddedWithoutTlsFails()
    {
        // The variable belongs to the whole process, and later tests start embedded backends too,
        // so its value has to be put back.
        const QByteArray saved = qgetenv("GLIMMERIX_SIMULATOR_TLS_CERT");
        qputenv("GLIMMERIX_SIMULATOR_TLS_CERT", "/nonexistent/simulator.crt");
        QString error;
        const std::unique_ptr<LaunchedBackend> backend = LaunchedBackend::embedded(nullptr, {}, &error);
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // the bad path behind. qgetenv gives the same empty result for an unset and an empty
        // variable; both end up unset.
        if (saved.isEmpty())
            qunsetenv("GLIMMERIX_SIMULATOR_TLS_CERT");
        else
            qputenv("GLIMMERIX_SIMULATOR_TLS_CERT", saved);
        QVERIFY(!backend);
        QVERIFY2(error.startsWith(QStringLiteral("embedded backend: https: cannot read the certificate")),
                 qPrintable(error));
    }

    // Stopped and served again, it listens where the component already connects.
    void servesAgainOnItsPorts()
    {
        QString error;
        const std::unique_ptr<LaunchedBackend> backend = LaunchedBackend::embedded(nullptr, {}, &error);
        QVERIFY2(backend, qPrintable(error));
        // The simulator object outlives stop, so this reference stays usable while nothing is
        // listening.
        glimmerix::backend::BackendSimulator& simulator = *backend->simulator();
        const QString before = simulator.readyLine();
        backend->stop();
        QVERIFY(!simulator.isListening());
        QVERIFY2(backend->serveAgain(&error), qPrintable(error));
        // The ready line is the same text as before the stop, so the simulator is back on the same
        // addresses and not on newly chosen ports.
        QCOMPARE(simulator.readyLine(), before);
        // An external backend was not started here, so there is nothing to serve again and the
        // call is refused.
        QVERIFY(
            !LaunchedBackend::external(QStringLiteral("127.0.0.1"), 4000, QString(), QString())->serveAgain(&error));
    }
};

GLIMMERIX_TEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
