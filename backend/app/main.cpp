// glimmerix-backend: the backend simulator as a program.
#include "glimmerixbackend/backendsimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace glimmerix::backend;

namespace {

int usageError(const QString& message)
{
    QTextStream(stderr) << "glimmerix-backend: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("glimmerix-backend"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLIMMERIX_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves the wire protocol and the HTTP services on loopback. Prints \"ready wire=HOST:PORT "
                       "http=HOST:PORT\" on standard output once both listen."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption wireOption(QStringLiteral("wire"), QStringLiteral("Wire protocol address (port 0: any)."),
                                        QStringLiteral("HOST:PORT"));
    const QCommandLineOption httpOption(QStringLiteral("http"), QStringLiteral("HTTP address (port 0: any)."),
                                        QStringLiteral("HOST:PORT"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Data file (default: the built-in sample)."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
                                         QStringLiteral("Fault switch kind=mode[:arg]; may be repeated."),
                                         QStringLiteral("SPEC"));
    const QCommandLineOption zipOption(QStringLiteral("zip"),
                                       QStringLiteral("Compress activity and subscription answers: never, always or "
                                                      "alternate (default)."),
                                       QStringLiteral("POLICY"), QStringLiteral("alternate"));
    const QCommandLineOption httpsOption(QStringLiteral("https"),
                                         QStringLiteral("Also serve the HTTP answers over TLS here (port 0: any)."),
                                         QStringLiteral("HOST:PORT"));
    const QCommandLineOption allowOption(QStringLiteral("allow-host"),
                                         QStringLiteral(
                                             "Another host the login jump may redirect to; may be repeated."),
                                         QStringLiteral("HOST"));
    parser.addOptions({wireOption, httpOption, httpsOption, dataOption, faultOption, zipOption, allowOption});
    parser.process(app);

    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst()));
    if (!parser.isSet(wireOption) || !parser.isSet(httpOption))
        return usageError(QStringLiteral("both --wire and --http are required"));

    QString error;
    const std::optional<Endpoint> wire = Endpoint::parse(parser.value(wireOption), &error);
    if (!wire)
        return usageError(QStringLiteral("--wire: ") + error);
    const std::optional<Endpoint> http = Endpoint::parse(parser.value(httpOption), &error);
    if (!http)
        return usageError(QStringLiteral("--http: ") + error);

    BackendSimulator simulator;
    if (parser.isSet(dataOption)) {
        const std::optional<BackendData> data = BackendData::fromFile(parser.value(dataOption), &error);
        if (!data)
            return usageError(QStringLiteral("data file rejected: ") + error);
        simulator.setData(*data);
    }
    if (parser.isSet(allowOption))
        simulator.data().setAllowedJumpHosts(simulator.data().allowedJumpHosts() + parser.values(allowOption));
    for (const QString& spec : parser.values(faultOption)) {
        if (!simulator.faults().apply(spec, &error))
            return usageError(error);
    }
    const std::optional<ZipPolicy> zip = BackendSimulator::zipPolicyFromName(parser.value(zipOption));
    if (!zip)
        return usageError(QStringLiteral("--zip: expected never, always or alternate"));
    simulator.setZipPolicy(*zip);

    if (!simulator.start(*wire, *http, &error))
        return usageError(error);
    if (parser.isSet(httpsOption)) {
        const std::optional<Endpoint> https = Endpoint::parse(parser.value(httpsOption), &error);
        if (!https)
            return usageError(QStringLiteral("--https: ") + error);
        if (!simulator.startTls(*https, &error))
            return usageError(error);
    }

    std::fputs(qPrintable(simulator.readyLine() + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    return app.exec();
}
