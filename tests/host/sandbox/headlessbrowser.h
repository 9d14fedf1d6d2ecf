#pragma once

#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QProcess;

// Debian's Chromium, headless, with a fresh profile: loads an address, follows what
// the servers answer (redirects included) and hands back the document it ended on.
// Runs asynchronously, so that servers in this process keep answering meanwhile.
class HeadlessBrowser
{
public:
    // GLIMMERIX_CHROMIUM, else chromium or chromium-browser on PATH; empty when none.
    static QString executable();

    // The certificate an HTTPS server of the test presents is trusted, and only it.
    explicit HeadlessBrowser(const QSslCertificate& trusted = QSslCertificate());
    ~HeadlessBrowser();

    // Loads url and answers the serialised document once the browser ended, or an
    // empty text with error() set (not started, timed out, failed).
    QString dumpDom(const QString& url, int timeoutMs = 60000);
    QString error() const { return m_error; }
    // The arguments of the last run, for failure messages.
    QStringList arguments() const { return m_arguments; }

private:
    QSslCertificate m_trusted;
    QString m_error;
    QStringList m_arguments;
};
