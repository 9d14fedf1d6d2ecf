#pragma once

#include <QString>

// Where the kit finds a backend, as the programs on it are told on their command lines.
namespace backendaddress {

// "HOST:PORT" (an IPv6 host in brackets) into its parts; false for anything else,
// port 0 included.
bool splitHostPort(const QString& address, QString* host, quint16* port);

// Points the component's web-host settings at a backend: the level and login
// services and the mobile site at its HTTP address ("http://HOST:PORT"), the main and
// feedback sites, whose pages are HTTPS addresses, at its HTTPS address when it has
// one (else at the HTTP one). The component reads them when it is loaded, so this
// comes first.
void pointComponentAt(const QString& httpBaseUrl, const QString& httpsBaseUrl = QString());

} // namespace backendaddress
