#include "hostkit/backendaddress.h"

#include <QUrl>

namespace backendaddress {

namespace {

// The settings take "HOST[:PORT]", no scheme.
QByteArray hostOf(const QString& baseUrl)
{
    const QUrl url(baseUrl);
    return (url.host() + (url.port() > 0 ? QStringLiteral(":%1").arg(url.port()) : QString())).toUtf8();
}

} // namespace

bool splitHostPort(const QString& address, QString* host, quint16* port)
{
    const int colon = address.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint value = colon > 0 ? address.mid(colon + 1).toUInt(&ok) : 0;
    if (!ok || value == 0 || value > 65535)
        return false;
    *host = address.left(colon);
    if (host->startsWith(QLatin1Char('[')) && host->endsWith(QLatin1Char(']')))
        *host = host->mid(1, host->size() - 2);
    *port = static_cast<quint16>(value);
    return true;
}

void pointComponentAt(const QString& httpBaseUrl, const QString& httpsBaseUrl)
{
    const QByteArray http = hostOf(httpBaseUrl);
    const QByteArray https = httpsBaseUrl.isEmpty() ? http : hostOf(httpsBaseUrl);
    for (const char* variable : {"GLIMMERIX_LEVEL_HOST", "GLIMMERIX_LOGIN_HOST", "GLIMMERIX_MOBILE_SITE_HOST"})
        qputenv(variable, http);
    for (const char* variable : {"GLIMMERIX_MAIN_SITE_HOST", "GLIMMERIX_FEEDBACK_SITE_HOST"})
        qputenv(variable, https);
}

} // namespace backendaddress
