// glimmerix-sandbox: the host client as a desktop program, with the component loaded
// into it; see docs/sandbox.md.

#include "sandboxoptions.h"
#include "session/samplechannel.h"
#include "session/sandboxbackend.h"
#include "session/sandboxsession.h"
#include "tour/tourdriver.h"
#include "window/mainwindow.h"

#include "hostkit/backendaddress.h"
#include "hostkit/hostkit.h"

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

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int fail(int code, const QString& message)
{
    std::fprintf(stderr, "glimmerix-sandbox: %s\n", qPrintable(message));
    return code;
}

std::optional<glimmerix::backend::BackendData> channelData(const SandboxOptions& options, QString* error)
{
    if (!options.dataFile.isEmpty())
        return glimmerix::backend::BackendData::fromFile(options.dataFile, error);
    return glimmerix::backend::BackendData::fromJson(SampleChannel::dataJson(), QDateTime::currentDateTime(), error);
}

std::unique_ptr<SandboxBackend> makeBackend(const SandboxOptions& options, const glimmerix::backend::BackendData& data,
                                            QString* error)
{
    if (!options.backendWire.isEmpty()) {
        QString host;
        quint16 port = 0;
        if (!backendaddress::splitHostPort(options.backendWire, &host, &port)) {
            *error = QStringLiteral("--backend: expected HOST:PORT");
            return nullptr;
        }
        return SandboxBackend::external(host, port, options.backendHttp, options.backendHttps);
    }
    std::unique_ptr<SandboxBackend> backend = SandboxBackend::embedded(data, error);
    if (!backend)
        return nullptr;
    for (const QString& spec : options.faults) {
        QString why;
        if (!backend->simulator()->faults().apply(spec, &why)) {
            *error = QStringLiteral("--fault %1: %2").arg(spec, why);
            return nullptr;
        }
    }
    return backend;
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerix.backend.*.debug=false\nkivfw.*.debug=false"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glimmerix-sandbox"));
    QApplication::setApplicationVersion(QStringLiteral(GLIMMERIX_VERSION));
    // Its desktop entry (packaging/glimmerix-sandbox.desktop), for the desktop's window matching.
    QGuiApplication::setDesktopFileName(QStringLiteral("glimmerix-sandbox"));

    QString error;
    const std::optional<SandboxOptions> options =
        SandboxOptions::parse(app, QString::fromLatin1(ComponentLibrary::kFileName), &error);
    if (!options)
        return fail(kExitUsage, error);

    if (!options->writeData.isEmpty()) {
        QFile out(options->writeData);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(SampleChannel::dataJson()) < 0)
            return fail(kExitFailed, QStringLiteral("cannot write %1: %2").arg(options->writeData, out.errorString()));
        return 0;
    }

    const std::optional<glimmerix::backend::BackendData> data = channelData(*options, &error);
    if (!data)
        return fail(kExitUsage, QStringLiteral("data rejected: %1").arg(error));

    // Pictures and the log file of this run only.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(kExitFailed, QStringLiteral("no temporary folder: %1").arg(scratch.errorString()));
    KtUtility::AppDataPath::SetCachePath(scratch.filePath(QStringLiteral("cache")));
    KtLog::setLogFolder(scratch.filePath(QStringLiteral("log")));
    const FrameworkShutdown frameworkShutdown;

    std::unique_ptr<SandboxBackend> backend = makeBackend(*options, *data, &error);
    if (!backend)
        return fail(kExitUsage, error);
    if (!backend->httpBase().isEmpty())
        backendaddress::pointComponentAt(backend->httpBase(), backend->httpsBase());
    std::printf("backend: %s\n", qPrintable(backend->description()));
    std::fflush(stdout);

    int result = 0;
    {
        SandboxSession session({options->componentPath, options->printLinks}, std::move(backend), *data);
        session.kit().logs().setEcho(options->echoLog);
        MainWindow window(session);
        window.resize(1600, 1000);
        window.show();

        if (!session.load())
            std::fprintf(stderr, "glimmerix-sandbox: %s\n", qPrintable(session.loadError()));
        session.setMicQueue(SampleChannel::defaultMicQueue(), SampleChannel::defaultMicQueue().constFirst());
        if (!options->outside) {
            session.enterChannel();
            session.startVideoTogether(SampleChannel::defaultVideoTogether());
        }

        std::unique_ptr<TourDriver> tour;
        if (!options->tourFolder.isEmpty()) {
            tour = std::make_unique<TourDriver>(session, window, options->tourFolder);
            QObject::connect(tour.get(), &TourDriver::finished, &app,
                             [](bool passed) { QCoreApplication::exit(passed ? 0 : kExitFailed); });
            tour->start();
        }
        result = app.exec();
        // The component, the transfers and the backend end while the window and the
        // application object still exist; the framework's services after the session.
        session.shutdown();
    }
    return result;
}
