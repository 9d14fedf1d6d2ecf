// glimmerix-host: runs the component in the reference host.
//   --smoke                load, onLoad, onUnLoad; print the library's file and version
//                          and every log line
//   --scenario FILE        run a scenario headless and print its JSON-lines event log
//     --backend HOST:PORT  use a running backend's wire port instead of the embedded one
//     --backend-http URL   that backend's HTTP address (for the level and login hosts)
//     --data FILE          data file of the embedded backend
//     --save-dir DIR       folder of the saveCard steps' relative paths (default: the scratch folder)
//   --component PATH       the component library (default: libentglimmerix.so on the
//                          program's library path: the build's, or the installed one)

#include "hostkit/backendaddress.h"
#include "hostkit/hostkit.h"
#include "hostrunner/eventlog.h"
#include "hostrunner/kiteventbridge.h"
#include "hostrunner/scenario.h"
#include "hostrunner/scenariorunner.h"

#include "glimmerixbackend/backenddata.h"
#include "glimmerixbackend/backendsimulator.h"
#include "ktbase/logsink.h"
#include "ktutility/appdatapath.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int fail(int code, const QString& message)
{
    std::fprintf(stderr, "glimmerix-host: %s\n", qPrintable(message));
    return code;
}

int runSmoke(const QString& componentPath)
{
    HostKit host;
    host.logs().setEcho(true);
    host.root().setComponentInfo(1, 1);
    if (!host.loadLibrary(componentPath))
        return fail(kExitFailed, QStringLiteral("cannot load %1: %2").arg(componentPath, host.library().errorString()));
    std::printf("component: %s %s\n", qPrintable(host.library().filePath()), qPrintable(host.library().version()));
    if (!host.createEntry())
        return fail(kExitFailed, QStringLiteral("createComInstance failed"));
    const bool loaded = host.onLoad();
    const bool unloaded = host.onUnLoad();
    std::printf("onLoad: %s, onUnLoad: %s, %d log lines\n", loaded ? "true" : "false", unloaded ? "true" : "false",
                static_cast<int>(host.logs().lines().size()));
    return loaded && unloaded ? 0 : kExitFailed;
}

int runScenario(const QCommandLineParser& parser, const QString& componentPath)
{
    QString error;
    const auto steps = Scenario::load(parser.value(QStringLiteral("scenario")), &error);
    if (!steps)
        return fail(kExitUsage, error);

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(kExitUsage, QStringLiteral("no temporary folder: %1").arg(scratch.errorString()));
    KtUtility::AppDataPath::SetCachePath(scratch.filePath(QStringLiteral("cache")));
    KtLog::setLogFolder(scratch.filePath(QStringLiteral("log")));
    QDir(scratch.path()).mkpath(QStringLiteral("outside"));

    std::unique_ptr<glimmerix::backend::BackendSimulator> simulator;
    QString wireHost;
    quint16 wirePort = 0;
    QString httpBase;
    QString httpsAddress;
    if (parser.isSet(QStringLiteral("backend"))) {
        if (!backendaddress::splitHostPort(parser.value(QStringLiteral("backend")), &wireHost, &wirePort))
            return fail(kExitUsage, QStringLiteral("--backend: expected HOST:PORT"));
        httpBase = parser.value(QStringLiteral("backend-http"));
    } else {
        simulator = std::make_unique<glimmerix::backend::BackendSimulator>();
        if (parser.isSet(QStringLiteral("data"))) {
            auto data = glimmerix::backend::BackendData::fromFile(parser.value(QStringLiteral("data")), &error);
            if (!data)
                return fail(kExitUsage, QStringLiteral("data file rejected: %1").arg(error));
            simulator->setData(*data);
        }
        if (!simulator->start(glimmerix::backend::Endpoint{}, glimmerix::backend::Endpoint{}, &error))
            return fail(kExitUsage, QStringLiteral("embedded backend: %1").arg(error));
        if (!simulator->startTls(glimmerix::backend::Endpoint{}, &error)
            || !backendaddress::trustCertificates(glimmerix::backend::BackendSimulator::tlsCertificateFile(), &error))
            qWarning("embedded backend without TLS: %s", qPrintable(error));
        else
            httpsAddress = simulator->httpsEndpoint().toString();
        wireHost = simulator->wireEndpoint().address.toString();
        wirePort = simulator->wireEndpoint().port;
        httpBase = simulator->httpBaseUrl();
    }
    if (!httpBase.isEmpty())
        backendaddress::pointComponentAt(httpBase, httpsAddress.isEmpty() ? QString()
                                                                          : QStringLiteral("https://") + httpsAddress);

    HostKit host;
    host.root().setComponentInfo(1, 1);
    host.serviceConnections().setBackend(wireHost, wirePort);
    EventLog log(stdout);
    KitEventBridge bridge(host, log);
    log.append({{QStringLiteral("event"), QStringLiteral("start")},
                {QStringLiteral("scenario"), parser.value(QStringLiteral("scenario"))},
                {QStringLiteral("wire"), QStringLiteral("%1:%2").arg(wireHost, QString::number(wirePort))},
                {QStringLiteral("http"), httpBase},
                {QStringLiteral("https"), httpsAddress},
                {QStringLiteral("embedded"), simulator != nullptr}});

    ScenarioRunner runner(host, log, simulator.get(), componentPath);
    runner.setScratchFolder(scratch.path());
    runner.setScenarioFolder(QFileInfo(parser.value(QStringLiteral("scenario"))).absolutePath());
    // Saved cards stay out of the current folder unless a folder is asked for.
    runner.setSaveFolder(parser.isSet(QStringLiteral("save-dir")) ? parser.value(QStringLiteral("save-dir"))
                                                                  : scratch.path());
    return runner.run(*steps) ? 0 : kExitFailed;
}

} // namespace

int main(int argc, char** argv)
{
    // No mode shows a window: headless whatever the environment says, so that every
    // one runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerix.backend.*.debug=false"));
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("glimmerix-host"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLIMMERIX_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs the component in the reference host kit: one load and unload (--smoke), or a scenario "
                       "file headless against an embedded backend simulator, with a JSON-lines event log on "
                       "standard output."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption smoke(QStringLiteral("smoke"), QStringLiteral("Load and unload the component once."));
    const QCommandLineOption scenario(QStringLiteral("scenario"), QStringLiteral("Run a scenario file."),
                                      QStringLiteral("file"));
    const QCommandLineOption backend(QStringLiteral("backend"),
                                     QStringLiteral("Wire address of a running backend (HOST:PORT)."),
                                     QStringLiteral("address"));
    const QCommandLineOption backendHttp(QStringLiteral("backend-http"),
                                         QStringLiteral("HTTP address of that backend (http://HOST:PORT)."),
                                         QStringLiteral("url"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Data file of the embedded backend."),
                                  QStringLiteral("file"));
    const QCommandLineOption component(
        QStringLiteral("component"),
        QStringLiteral("The component library: a path, or a file name looked up on the program's library path."),
        QStringLiteral("path"), QString::fromLatin1(ComponentLibrary::kFileName));
    const QCommandLineOption saveDir(QStringLiteral("save-dir"),
                                     QStringLiteral("Folder of the saveCard steps' relative paths."),
                                     QStringLiteral("DIR"));
    parser.addOptions({smoke, scenario, backend, backendHttp, data, component, saveDir});
    parser.process(app);

    int code = kExitUsage;
    if (parser.isSet(scenario))
        code = runScenario(parser, parser.value(component));
    else if (parser.isSet(smoke))
        code = runSmoke(parser.value(component));
    else
        fail(kExitUsage, QStringLiteral("nothing to do: give --smoke or --scenario FILE"));
    HostKit::shutdownFramework();
    return code;
}
