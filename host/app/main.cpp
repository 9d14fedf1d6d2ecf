// glimmerix-host: runs the component in the reference host.
//   --smoke                load, onLoad, onUnLoad; print the library's file and version
//                          and every log line
//   --scenario FILE        run a scenario headless and print its JSON-lines event log
//     --save-dir DIR       folder of the saveCard steps' relative paths (default: the scratch folder)
//   and the options it shares with glimmerix-sandbox (hostlauncher/launchoptions.h):
//   --backend HOST:PORT with --backend-http and --backend-https, or --data FILE and
//   --fault KIND=MODE[:ARG] for the embedded backend; --component PATH, the component
//   library (default: libentglimmerix.so on the program's library path: the build's, or
//   the installed one)

#include "hostkit/hostkit.h"
#include "hostlauncher/launchedbackend.h"
#include "hostlauncher/launchoptions.h"
#include "hostlauncher/programexit.h"
#include "hostrunner/eventlog.h"
#include "hostrunner/kiteventbridge.h"
#include "hostrunner/scenario.h"
#include "hostrunner/scenariorunner.h"

#include "glimmerixbackend/backenddata.h"
#include "ktbase/logsink.h"
#include "ktutility/appdatapath.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

using programexit::kFailed;
using programexit::kUsage;

int fail(int code, const QString& message)
{
    return programexit::fail("glimmerix-host", code, message);
}

int runSmoke(const QString& componentPath)
{
    HostKit host;
    host.logs().setEcho(true);
    host.root().setComponentInfo(1, 1);
    if (!host.loadLibrary(componentPath))
        return fail(kFailed, QStringLiteral("cannot load %1: %2").arg(componentPath, host.library().errorString()));
    std::printf("component: %s %s\n", qPrintable(host.library().filePath()), qPrintable(host.library().version()));
    if (!host.createEntry())
        return fail(kFailed, QStringLiteral("createComInstance failed"));
    const bool loaded = host.onLoad();
    const bool unloaded = host.onUnLoad();
    std::printf("onLoad: %s, onUnLoad: %s, %d log lines\n", loaded ? "true" : "false", unloaded ? "true" : "false",
                static_cast<int>(host.logs().lines().size()));
    return loaded && unloaded ? 0 : kFailed;
}

// The run's own folders in scratch: the cache path, the log folder, and an empty
// "outside" for the steps that plant links out of the cache.
bool prepareScratch(const QTemporaryDir& scratch, QString* error)
{
    if (!scratch.isValid()) {
        *error = QStringLiteral("no temporary folder: %1").arg(scratch.errorString());
        return false;
    }
    KtUtility::AppDataPath::SetCachePath(scratch.filePath(QStringLiteral("cache")));
    KtLog::setLogFolder(scratch.filePath(QStringLiteral("log")));
    QDir(scratch.path()).mkpath(QStringLiteral("outside"));
    return true;
}

// The embedded backend with the --data file (none: the simulator's sample), or the one
// --backend names; the component's web hosts point at it.
std::unique_ptr<LaunchedBackend> startBackend(const LaunchOptions& launch, QString* error)
{
    std::optional<glimmerix::backend::BackendData> data;
    if (launch.backendWire.isEmpty() && !launch.dataFile.isEmpty()) {
        data = glimmerix::backend::BackendData::fromFile(launch.dataFile, error);
        if (!data) {
            *error = QStringLiteral("data file rejected: %1").arg(*error);
            return nullptr;
        }
    }
    std::unique_ptr<LaunchedBackend> backend = LaunchedBackend::launch(launch, data ? &*data : nullptr, error);
    if (backend)
        backend->pointComponentAtIt();
    return backend;
}

QJsonObject startEvent(const QString& scenarioPath, const LaunchedBackend& backend)
{
    return {{QStringLiteral("event"), QStringLiteral("start")},
            {QStringLiteral("scenario"), scenarioPath},
            {QStringLiteral("wire"),
             QStringLiteral("%1:%2").arg(backend.wireHost(), QString::number(backend.wirePort()))},
            {QStringLiteral("http"), backend.httpBase()},
            {QStringLiteral("https"), QUrl(backend.httpsBase()).authority()},
            {QStringLiteral("embedded"), backend.isEmbedded()}};
}

// The scenario's steps on a host kit against the backend, with the event log on standard output.
bool runSteps(const QList<ScenarioStep>& steps, const QCommandLineParser& parser, const LaunchOptions& launch,
              const LaunchedBackend& backend, const QString& scratch)
{
    HostKit host;
    host.root().setComponentInfo(1, 1);
    host.serviceConnections().setBackend(backend.wireHost(), backend.wirePort());
    EventLog log(stdout);
    KitEventBridge bridge(host, log);
    const QString scenarioPath = parser.value(QStringLiteral("scenario"));
    log.append(startEvent(scenarioPath, backend));

    ScenarioRunner runner(host, log, backend.simulator(), launch.componentPath);
    runner.setScratchFolder(scratch);
    runner.setScenarioFolder(QFileInfo(scenarioPath).absolutePath());
    // Saved cards stay out of the current folder unless a folder is asked for.
    runner.setSaveFolder(parser.isSet(QStringLiteral("save-dir")) ? parser.value(QStringLiteral("save-dir")) : scratch);
    return runner.run(steps);
}

int runScenario(const QCommandLineParser& parser, const LaunchOptions& launch)
{
    QString error;
    const auto steps = Scenario::load(parser.value(QStringLiteral("scenario")), &error);
    if (!steps)
        return fail(kUsage, error);
    QTemporaryDir scratch;
    if (!prepareScratch(scratch, &error))
        return fail(kUsage, error);
    const std::unique_ptr<LaunchedBackend> backend = startBackend(launch, &error);
    if (!backend)
        return fail(kUsage, error);
    return runSteps(*steps, parser, launch, *backend, scratch.path()) ? 0 : kFailed;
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
                                      QStringLiteral("FILE"));
    const QCommandLineOption saveDir(QStringLiteral("save-dir"),
                                     QStringLiteral("Folder of the saveCard steps' relative paths."),
                                     QStringLiteral("DIR"));
    parser.addOptions({smoke, scenario, saveDir});
    LaunchOptions::declare(parser, QString::fromLatin1(ComponentLibrary::kFileName),
                           QStringLiteral("Data file of the embedded backend."));
    parser.process(app);

    QString error;
    const std::optional<LaunchOptions> launch = LaunchOptions::read(parser, &error);
    int code = kUsage;
    if (!launch)
        fail(kUsage, error);
    else if (parser.isSet(scenario))
        code = runScenario(parser, *launch);
    else if (parser.isSet(smoke))
        code = runSmoke(launch->componentPath);
    else
        fail(kUsage, QStringLiteral("nothing to do: give --smoke or --scenario FILE"));
    HostKit::shutdownFramework();
    return code;
}
