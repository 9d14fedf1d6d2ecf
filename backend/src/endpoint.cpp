/*
 * Turns HOST:PORT text into an address and port, and formats such a pair back into text. Parsing
 * splits the text, checks the port and then the host, and stops at the first failure with a
 * message if the caller passed an error pointer. Only loopback hosts get through.
 */
#include "glimmerixbackend/endpoint.h"

namespace glimmerix::backend {

std::optional<Endpoint> Endpoint::parse(const QString& text, QString* error)
{
    auto fail = [&](const QString& message) -> std::optional<Endpoint> {
        if (error)
            *error = QStringLiteral("address \"%1\": %2").arg(text, message);
        return std::nullopt;
    };

    // Splitting at the last colon keeps the colons of an IPv6 host: "[::1]:8080" gives "[::1]" and
    // "8080". An empty host, as in ":80", is refused here.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return fail(QStringLiteral("expected HOST:PORT"));
    QString host = text.left(colon);
    const QString portText = text.mid(colon + 1);
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    if (!ok || port > 65535)
        return fail(QStringLiteral("\"%1\" is no port number").arg(portText));
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);

    Endpoint endpoint;
    endpoint.port = static_cast<quint16>(port);
    if (host == QLatin1String("localhost"))
        endpoint.address = QHostAddress(QHostAddress::LocalHost);
    else if (!endpoint.address.setAddress(host))
        return fail(QStringLiteral("\"%1\" is no IP address").arg(host));
    if (!endpoint.address.isLoopback())
        return fail(QStringLiteral("only loopback addresses are served"));
    return endpoint;
}

QString Endpoint::toString() const
{
    // The brackets keep the port apart from the address's own colons.
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[%1]:%2").arg(address.toString()).arg(port);
    return QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

} // namespace glimmerix::backend
