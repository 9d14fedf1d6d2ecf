#pragma once

#include <QString>

// Where the kit finds a backend, as the programs on it are told on their command lines.
namespace backendaddress {

// "HOST:PORT" (an IPv6 host in brackets) into its parts; false for anything else,
// port 0 included.
bool splitHostPort(const QString& address, QString* host, quint16* port);

// Points the component's web-host settings (the level and login services, the main,
// mobile and feedback sites) at a backend's HTTP address ("http://HOST:PORT"). The
// component reads them when it is loaded, so this comes first.
void pointComponentAt(const QString& httpBaseUrl);

} // namespace backendaddress
