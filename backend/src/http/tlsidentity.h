#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <optional>

namespace glimmerix::backend {

// A certificate and key for serving HTTPS on loopback, made when asked: a fresh
// P-256 key that lives in memory only, a self-signed certificate for 127.0.0.1, ::1
// and localhost, valid for a week. No key ships with the simulator; clients that
// should trust it pin this certificate.
struct TlsIdentity
{
    QSslCertificate certificate;
    QSslKey key;

    static std::optional<TlsIdentity> makeSelfSigned(QString* error);
};

} // namespace glimmerix::backend
