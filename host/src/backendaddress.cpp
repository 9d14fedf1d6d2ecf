/*
 * Points the component and Qt's TLS at a chosen backend. pointComponentAt reduces base URLs to
 * host texts in environment variables, trustCertificates extends the default TLS configuration,
 * and splitHostPort parses a typed address by itself. Both settings are process-wide, so make them
 * before the code that reads them runs.
 */
#include "hostkit/backendaddress.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <cstdio>

namespace backendaddress {

namespace {

// The settings take "HOST[:PORT]", no scheme.
QByteArray hostOf(const QString& baseUrl)
{
    // QUrl::port() is -1 when the URL names no port; then no colon is appended.
    const QUrl url(baseUrl);
    return (url.host() + (url.port() > 0 ? QStringLiteral(":%1").arg(url.port()) : QString())).toUtf8();
}

} // namespace

// Writes the outputs only on success: box:8080 splits at index 3, while box, box:0 and :80 return
// false.
bool splitHostPort(const QString& address, QString* host, quint16* port)
{
    const int colon = address.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint value = colon > 0 ? address.mid(colon + 1).toUInt(&ok) : 0;
    if (!ok || value == 0 || value > 65535)
        return false;
    *host = address.left(colon);
    // Brackets only keep an IPv6 host's colons apart from the port's.
    if (host->startsWith(QLatin1Char('[')) && host->endsWith(QLatin1Char(']')))
        *host = host->mid(1, host->size() - 2);
    *port = static_cast<quint16>(value);
    return true;
}

void pointComponentAt(const QString& httpBaseUrl, const QString& httpsBaseUrl)
{
    const QByteArray http = hostOf(httpBaseUrl);
    const QByteArray https = httpsBaseUrl.isEmpty() ? http : hostOf(httpsBaseUrl);
    qputenv("GLIMMERIX_MOBILE_SITE_HOST", http);
    for (const char* variable :
         {"GLIMMERIX_LEVEL_HOST", "GLIMMERIX_LOGIN_HOST", "GLIMMERIX_MAIN_SITE_HOST", "GLIMMERIX_FEEDBACK_SITE_HOST"})
        qputenv(variable, https);
    if (httpsBaseUrl.isEmpty()) {
        std::fprintf(stderr, "backend without https: the level service and the logged-in jump go over plain http "
                             "(GLIMMERIX_UNSAFE_PLAIN_HTTP=1)\n");
        qputenv("GLIMMERIX_UNSAFE_PLAIN_HTTP", "1");
    } else {
        // Clears what an earlier call without https may have set.
        qunsetenv("GLIMMERIX_UNSAFE_PLAIN_HTTP");
    }
}

bool trustCertificates(const QString& pemFile, QString* error)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    if (certificates.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: no certificate").arg(pemFile);
        return false;
    }
    // Starting from the current defaults keeps the CA certificates already there.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

} // namespace backendaddress
