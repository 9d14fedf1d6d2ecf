#pragma once

#include <QString>

// Where the kit finds a backend, as the programs on it are told on their command lines.
namespace backendaddress {

// "HOST:PORT" (an IPv6 host in brackets) into its parts; false for anything else,
// port 0 included.
bool splitHostPort(const QString& address, QString* host, quint16* port);

// Points the component's web-host settings at a backend: the mobile site at its HTTP
// address ("http://HOST:PORT"); the level and login services and the main and
// feedback sites, which the component reaches over HTTPS, at its HTTPS address. A
// backend without one gets everything at its HTTP address and, said on standard
// error, the component's unsafe plain-http setting (GLIMMERIX_UNSAFE_PLAIN_HTTP=1) for
// its level service and logged-in jump. The component reads them when it is loaded, so
// this comes first.
void pointComponentAt(const QString& httpBaseUrl, const QString& httpsBaseUrl = QString());

// Makes this process's TLS clients (the component's HTTP manager among them) trust the
// certificates of a PEM file besides the system's: the embedded simulator's
// self-signed one. False with a message when the file holds none.
bool trustCertificates(const QString& pemFile, QString* error);

} // namespace backendaddress
