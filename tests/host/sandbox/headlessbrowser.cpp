/*
 * Runs Chromium as a child process for one page load and returns what it prints as the document.
 * Each run looks up the program, builds its argument list around a temporary profile, then waits
 * while this process keeps handling events. A failure at any stage ends in an empty result with
 * the reason in m_error, which is cleared at the start of the next run.
 */
#include "headlessbrowser.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSslKey>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

QString HeadlessBrowser::executable()
{
    // A configured name wins even if it cannot be found: it is returned unchanged, so the start
    // fails visibly instead of another browser being used.
    const QString configured = qEnvironmentVariable("GLIMMERIX_CHROMIUM");
    if (!configured.isEmpty())
        return QStandardPaths::findExecutable(configured).isEmpty() ? configured
                                                                    : QStandardPaths::findExecutable(configured);
    for (const char* name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

HeadlessBrowser::HeadlessBrowser(const QSslCertificate& trusted)
    : m_trusted(trusted)
{
}

HeadlessBrowser::~HeadlessBrowser() = default;

QString HeadlessBrowser::dumpDom(const QString& url, int timeoutMs)
{
    m_error.clear();
    const QString program = executable();
    if (program.isEmpty()) {
        m_error = QStringLiteral("no Chromium found (set GLIMMERIX_CHROMIUM)");
        return QString();
    }
    // Declared before the process object, so on every return the process is destroyed first and
    // the profile directory is removed after it.
    QTemporaryDir profile;
    m_arguments = {QStringLiteral("--headless"),
                   QStringLiteral("--disable-gpu"),
                   QStringLiteral("--disable-quic"),
                   QStringLiteral("--no-first-run"),
                   QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--disable-component-update"),
                   QStringLiteral("--disable-sync"),
                   QStringLiteral("--user-data-dir=") + profile.path()};
    // Chromium's own sandbox cannot run as root.
    if (::geteuid() == 0)
        m_arguments.append(QStringLiteral("--no-sandbox"));
    // A null certificate adds no exception, and Chromium's normal certificate checks apply.
    if (!m_trusted.isNull()) {
        // Trusts exactly this key (the hash of its SubjectPublicKeyInfo), not every certificate.
        const QByteArray spki = m_trusted.publicKey().toDer();
        m_arguments.append(
            QStringLiteral("--ignore-certificate-errors-spki-list=")
            + QString::fromLatin1(QCryptographicHash::hash(spki, QCryptographicHash::Sha256).toBase64()));
    }
    m_arguments << QStringLiteral("--dump-dom") << url;

    QProcess browser;
    browser.setProgram(program);
    browser.setArguments(m_arguments);
    browser.start();
    if (!browser.waitForStarted(10000)) {
        m_error = QStringLiteral("Chromium did not start: %1").arg(browser.errorString());
        return QString();
    }
    // The event loop runs meanwhile: the servers the browser talks to live here.
    if (!QTest::qWaitFor([&browser] { return browser.state() == QProcess::NotRunning; }, timeoutMs)) {
        // kill() only requests the end; the wait lets the process finish before its profile is
        // deleted.
        browser.kill();
        browser.waitForFinished(5000);
        m_error = QStringLiteral("Chromium did not end within %1 ms").arg(timeoutMs);
        return QString();
    }
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    // Empty output counts as a failure even with exit code 0, because callers recognise an error
    // by the empty result.
    if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0 || dom.isEmpty()) {
        // Only the last 2000 bytes of the error output are kept. They are inserted last, so a "%1"
        // inside them is not taken for a placeholder.
        m_error = QStringLiteral("Chromium failed (exit %1): %2")
                      .arg(browser.exitCode())
                      .arg(QString::fromUtf8(browser.readAllStandardError().right(2000)));
        return QString();
    }
    return dom;
}
