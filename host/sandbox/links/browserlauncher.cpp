/*
 * Runs one process for each opened address and turns its signals into calls of the caller's
 * outcome. open() creates the process, watch() connects it, and the process deletes itself once it
 * has finished. The processes are children of the launcher, so the child list is the only record
 * of what still runs, and shutdown() works from it.
 */
#include "browserlauncher.h"

#include <QProcess>

#include <memory>

namespace {

// Of a browser's standard error only the end is kept: Chromium writes a lot.
constexpr qsizetype kKeptErrorBytes = 4096;
// In milliseconds, for each wait in shutdown(): once after asking a process to end, once more
// after killing it.
constexpr int kEndWaitMs = 3000;

// The last two lines, joined into one: "a", "b", "c" become "a"-less "b / c". With a single line
// the start is clamped from -1 to 0.
QString lastLines(const QByteArray& error)
{
    const QStringList lines = QString::fromLocal8Bit(error).trimmed().split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - 2)).join(QStringLiteral(" / "));
}

} // namespace

BrowserLauncher::BrowserLauncher(BrowserChoice choice, QObject* parent)
    : QObject(parent)
    , m_choice(std::move(choice))
{
}

BrowserLauncher::~BrowserLauncher()
{
    shutdown();
}

void BrowserLauncher::open(const QString& url, Outcome outcome)
{
    if (m_choice.kind() == BrowserChoice::Kind::None) {
        outcome(false, QStringLiteral("not opened: %1").arg(m_choice.description()));
        return;
    }
    auto* process = new QProcess(this);
    process->setProgram(m_choice.program());
    process->setArguments(m_choice.arguments(url));
    process->setStandardOutputFile(QProcess::nullDevice());
    // Connected before the start, so that an early signal, such as a failure to start, is not
    // missed.
    watch(process, outcome);
    process->start();
}

void BrowserLauncher::watch(QProcess* process, const Outcome& outcome)
{
    // Shared by the two lambdas that fill it, and freed with their connections.
    auto error = std::make_shared<QByteArray>();
    const QString name =
        m_choice.kind() == BrowserChoice::Kind::Chromium ? QStringLiteral("Chromium") : QStringLiteral("xdg-open");
    connect(process, &QProcess::readyReadStandardError, this, [process, error] {
        error->append(process->readAllStandardError());
        // Cut from the front: of 5000 bytes the first 904 go.
        if (error->size() > kKeptErrorBytes)
            error->remove(0, error->size() - kKeptErrorBytes);
    });
    connect(process, &QProcess::started, this,
            [this, outcome] { outcome(true, QStringLiteral("opened in %1").arg(m_choice.description())); });
    connect(process, &QProcess::errorOccurred, this, [process, outcome, name](QProcess::ProcessError failure) {
        // A program that did not start emits no finished signal, so its failure is told here;
        // other errors are passed over.
        if (failure == QProcess::FailedToStart)
            outcome(false, QStringLiteral("%1 did not start: %2").arg(name, process->errorString()));
    });
    connect(process, &QProcess::finished, this, [process, outcome, error, name](int code, QProcess::ExitStatus status) {
        error->append(process->readAllStandardError());
        // This can follow an earlier "opened in": the program started and then gave up. An exit
        // with code 0 says nothing more, as xdg-open ends once it has handed the address on.
        if (status == QProcess::NormalExit && code != 0)
            outcome(false, QStringLiteral("%1 failed (exit %2): %3").arg(name).arg(code).arg(lastLines(*error)));
        // Deleted later because the process is still emitting this signal.
        process->deleteLater();
    });
}

void BrowserLauncher::shutdown()
{
    const QList<QProcess*> running = findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly);
    for (QProcess* process : running) {
        // Disconnected first, or ending the process here would be reported as a failure of the
        // browser.
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning)
            process->terminate();
    }
    // A second loop, so that the processes asked above end side by side instead of one after the
    // other.
    for (QProcess* process : running) {
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(kEndWaitMs))
            process->kill();
        process->waitForFinished(kEndWaitMs);
        delete process;
    }
}
