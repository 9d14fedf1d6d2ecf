// glimmerix-sandbox: the host client as a desktop program, with the component loaded
// into it; see docs/sandbox.md.

#include "displaycheck.h"
#include "sandboxoptions.h"
#include "session/samplechannel.h"
#include "session/sandboxbackend.h"
#include "session/sandboxsession.h"
#include "tour/tourdriver.h"
#include "window/mainwindow.h"

#include "hostkit/hostkit.h"
#include "hostlauncher/launchedbackend.h"
#include "hostlauncher/programexit.h"

#include "ktbase/logsink.h"
#include "ktutility/appdatapath.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using programexit::kFailed;
using programexit::kUsage;

int fail(int code, const QString& message)
{
    return programexit::fail("glimmerix-sandbox", code, message);
}

std::optional<glimmerix::backend::BackendData> channelData(const SandboxOptions& options, QString* error)
{
    if (!options.launch.dataFile.isEmpty())
        return glimmerix::backend::BackendData::fromFile(options.launch.dataFile, error);
    return glimmerix::backend::BackendData::fromJson(SampleChannel::dataJson(), QDateTime::currentDateTime(), error);
}

// The host's shut-down phase on every way out once the scratch folder exists: the HTTP
// manager and the log file's writer end before the log folder and the application
// object go.
struct FrameworkShutdown
{
    FrameworkShutdown() = default;
    FrameworkShutdown(const FrameworkShutdown&) = delete;
    FrameworkShutdown& operator=(const FrameworkShutdown&) = delete;
    ~FrameworkShutdown() { HostKit::shutdownFramework(); }
};

int writeData(const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(SampleChannel::dataJson()) < 0)
        return fail(kFailed, QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    return 0;
}

// The window on the session until it is closed, quit or the tour ends.
int runSession(const SandboxOptions& options, std::unique_ptr<SandboxBackend> backend,
               const glimmerix::backend::BackendData& data)
{
    SandboxSession session({options.launch.componentPath, options.printLinks}, std::move(backend), data);
    session.kit().logs().setEcho(options.echoLog);
    MainWindow window(session);
    QObject::connect(&window, &MainWindow::quitRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    window.resize(1600, 1000);
    window.show();

    if (!session.load())
        std::fprintf(stderr, "glimmerix-sandbox: %s\n", qPrintable(session.loadError()));
    session.setMicQueue(SampleChannel::defaultMicQueue(), SampleChannel::defaultMicQueue().constFirst());
    if (!options.outside) {
        session.enterChannel();
        session.startVideoTogether(SampleChannel::defaultVideoTogether());
    }

    std::unique_ptr<TourDriver> tour;
    if (!options.tourFolder.isEmpty()) {
        tour = std::make_unique<TourDriver>(session, window, options.tourFolder, options.tourStages);
        QObject::connect(tour.get(), &TourDriver::finished, qApp,
                         [](bool passed) { QCoreApplication::exit(passed ? 0 : kFailed); });
        tour->start();
    }
    const int result = QCoreApplication::exec();
    // The component, the transfers and the backend end while the window and the
    // application object still exist; the framework's services after the session.
    session.shutdown();
    return result;
}

int runWindow(const SandboxOptions& options)
{
    QString error;
    const std::optional<glimmerix::backend::BackendData> data = channelData(options, &error);
    if (!data)
        return fail(kUsage, QStringLiteral("data file rejected: %1").arg(error));

    // Pictures and the log file of this run only.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(kFailed, QStringLiteral("no temporary folder: %1").arg(scratch.errorString()));
    KtUtility::AppDataPath::SetCachePath(scratch.filePath(QStringLiteral("cache")));
    KtLog::setLogFolder(scratch.filePath(QStringLiteral("log")));
    const FrameworkShutdown frameworkShutdown;

    std::unique_ptr<LaunchedBackend> backend = LaunchedBackend::launch(options.launch, &*data, &error);
    if (!backend)
        return fail(kUsage, error);
    backend->pointComponentAtIt();
    std::printf("backend: %s\n", qPrintable(backend->description()));
    std::fflush(stdout);
    return runSession(options, std::make_unique<SandboxBackend>(std::move(backend)), *data);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerix.backend.*.debug=false\nkivfw.*.debug=false"));
    // Help, the version, the data file and usage errors need no display: they get a core
    // application, the window a widget application once a display is there.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const bool showWindow = SandboxOptions::showWindow(arguments);
    if (showWindow) {
        const QString missing = missingDisplay();
        if (!missing.isEmpty())
            return fail(kUsage, missing
                                    + QStringLiteral("; bash tools/sandbox.sh runs the tour on a virtual X "
                                                     "server; --help, --version and --write-data need no display"));
    }
    const std::unique_ptr<QCoreApplication> app =
        showWindow ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("glimmerix-sandbox"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLIMMERIX_VERSION));
    // Its desktop entry (packaging/glimmerix-sandbox.desktop), for the desktop's window matching.
    if (showWindow)
        QGuiApplication::setDesktopFileName(QStringLiteral("glimmerix-sandbox"));

    QString error;
    const std::optional<SandboxOptions> options =
        SandboxOptions::parse(*app, QString::fromLatin1(ComponentLibrary::kFileName), &error);
    if (!options)
        return fail(kUsage, error);
    if (!options->writeData.isEmpty())
        return writeData(options->writeData);
    return runWindow(*options);
}
