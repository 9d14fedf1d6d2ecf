#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

namespace glimmerix::backend {

// A loopback listening address, written "127.0.0.1:PORT", "[::1]:PORT" or
// "localhost:PORT"; port 0 picks a free one. Other addresses are refused: the
// simulator is a test double and must not be reachable from the network.
struct Endpoint
{
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;

    static std::optional<Endpoint> parse(const QString& text, QString* error);
    QString toString() const;
};

} // namespace glimmerix::backend
