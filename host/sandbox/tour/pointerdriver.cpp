/*
 * Drives the X pointer and keyboard asynchronously: each request returns at once and reports
 * through its callback. A glide is a timer that calls step() until the target is reached, while
 * click(), type() and key() share one xdotool process, with m_click marking it as running. One
 * glide and one process can be under way at a time, so a caller chains its requests from the
 * callbacks.
 */
#include "pointerdriver.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr int kStepMs = 15;
// Covers typing and keys as well as clicks: with 80 ms between keystrokes, about 125 characters
// already use up the 10000 ms.
constexpr int kClickTimeoutMs = 10000;

QString xdotool()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdotool"));
}

} // namespace

PointerDriver::PointerDriver(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &PointerDriver::step);
}

PointerDriver::~PointerDriver()
{
    if (m_click) {
        m_click->kill();
        m_click->waitForFinished(1000);
    }
}

QString PointerDriver::unavailableReason()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("the pointer is driven on an X display (platform xcb, e.g. under Xvfb), not on \"%1\"")
            .arg(QGuiApplication::platformName());
    if (xdotool().isEmpty())
        return QStringLiteral("xdotool is not installed (Debian package xdotool)");
    return QString();
}

QPoint PointerDriver::position() const
{
    return QCursor::pos();
}

void PointerDriver::glideTo(const QPoint& target, int durationMs, Done done)
{
    m_from = QCursor::pos();
    m_to = target;
    // At least one step, so that a duration below 15 ms does not lead to a division by zero in
    // step(); 450 ms gives 30 steps.
    m_steps = std::max(1, durationMs / kStepMs);
    m_done = 0;
    m_glideDone = std::move(done);
    m_timer.start();
}

void PointerDriver::step()
{
    ++m_done;
    const double t = static_cast<double>(m_done) / m_steps;
    // The last step takes m_to itself, so rounding on the way cannot leave the pointer a pixel
    // off.
    const QPoint at = m_done >= m_steps ? m_to : m_from + (m_to - m_from) * t;
    QCursor::setPos(at);
    if (m_done < m_steps)
        return;
    m_timer.stop();
    // Taken out of the member before the call, because the callback may start the next glide,
    // which sets m_glideDone and m_to anew.
    Done done = std::move(m_glideDone);
    const QPoint reached = QCursor::pos();
    if (done)
        done(reached == m_to, reached == m_to ? QString()
                                              : QStringLiteral("the pointer is at %1,%2, not at %3,%4")
                                                    .arg(reached.x())
                                                    .arg(reached.y())
                                                    .arg(m_to.x())
                                                    .arg(m_to.y()));
}

void PointerDriver::click(Done done)
{
    runXdotool({QStringLiteral("click"), QStringLiteral("1")}, std::move(done));
}

void PointerDriver::type(const QString& text, Done done)
{
    runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text}, std::move(done));
}

void PointerDriver::key(const QString& name, Done done)
{
    runXdotool({QStringLiteral("key"), name}, std::move(done));
}

void PointerDriver::runXdotool(const QStringList& arguments, Done done)
{
    if (m_click) {
        done(false, QStringLiteral("xdotool is still running"));
        return;
    }
    const QString what = arguments.constFirst();
    m_click = new QProcess(this);
    m_click->setProgram(xdotool());
    m_click->setArguments(arguments);
    auto* process = m_click;
    // The first of the three outcomes below wins: it clears m_click, so a later one returns early
    // and done runs once. Clearing it before done lets the callback start the next process.
    auto finish = [this, process, done](bool ok, const QString& error) {
        if (m_click != process)
            return;
        m_click = nullptr;
        process->deleteLater();
        done(ok, error);
    };
    connect(process, &QProcess::finished, this, [process, finish, what](int code, QProcess::ExitStatus status) {
        const bool ok = status == QProcess::NormalExit && code == 0;
        finish(ok, ok ? QString()
                      : QStringLiteral("xdotool %1 failed: %2")
                            .arg(what, QString::fromLocal8Bit(process->readAllStandardError())));
    });
    // A process that fails to start emits no finished signal, so that case is reported here; a
    // crash is followed by finished.
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false, QStringLiteral("xdotool did not start: %1").arg(process->errorString()));
    });
    QTimer::singleShot(kClickTimeoutMs, process, [process, finish, what] {
        process->kill();
        finish(false, QStringLiteral("xdotool %1 did not end").arg(what));
    });
    process->start();
}
