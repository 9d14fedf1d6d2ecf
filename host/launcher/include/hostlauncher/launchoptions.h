#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// What the host kit's programs (glimmerix-host, glimmerix-sandbox) are told on their
// command lines about what they start: the component, and the backend they talk to.
// Declared once for both; --data and --fault as glimmerix-backend spells them.
struct LaunchOptions
{
    QString componentPath;
    QString backendWire;  // "HOST:PORT" of a running backend; empty: the embedded one
    QString backendHttp;  // its HTTP base address
    QString backendHttps; // its HTTPS base address (the main and feedback sites' pages)
    QString dataFile;     // data of the embedded backend
    QStringList faults;   // "KIND=MODE[:ARG]" for the embedded backend

    // Adds the options to parser; dataDescription says what the program reads from --data.
    static void declare(QCommandLineParser& parser, const QString& defaultComponent, const QString& dataDescription);
    // The values of a parser that has processed its arguments; none with the reason when
    // they do not go together.
    static std::optional<LaunchOptions> read(const QCommandLineParser& parser, QString* error);
};
