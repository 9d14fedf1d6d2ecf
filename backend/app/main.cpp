// glimmerix-backend: the backend simulator as a program.
#include "glimmerixbackend/backendsimulator.h"
#include "glimmerixbackend/simulatoroptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace glimmerix::backend;

namespace {

// Prints to standard error, which leaves standard output to the ready line alone. The 2 becomes
// the exit status, for a wrong command line and equally for a rejected data file or an address
// that cannot be listened on.
int usageError(const QString& message)
{
    QTextStream(stderr) << "glimmerix-backend: " << message << '\n';
    return 2;
}

// The command line's options; the parser takes them all.
struct Options
{
    QCommandLineOption wire{QStringLiteral("wire"), QStringLiteral("Wire protocol address (port 0: any)."),
                            QStringLiteral("HOST:PORT")};
    QCommandLineOption http{QStringLiteral("http"), QStringLiteral("HTTP address (port 0: any)."),
                            QStringLiteral("HOST:PORT")};
    QCommandLineOption https{QStringLiteral("https"),
                             QStringLiteral("Also serve the HTTP answers over TLS here (port 0: any)."),
                             QStringLiteral("HOST:PORT")};
    QCommandLineOption data = simulatoroptions::data(QStringLiteral("Data file (default: the built-in sample)."));
    QCommandLineOption fault = simulatoroptions::fault();
    // The default goes through zipPolicyFromName() in configure() just like a typed value, so it
    // must stay one of the names known there.
    QCommandLineOption zip{QStringLiteral("zip"),
                           QStringLiteral("Compress activity and subscription answers: never, always or alternate "
                                          "(default)."),
                           QStringLiteral("POLICY"), QStringLiteral("alternate")};
    QCommandLineOption allowHost{QStringLiteral("allow-host"),
                                 QStringLiteral("Another host the login jump may redirect to; may be repeated."),
                                 QStringLiteral("HOST")};

    // The option members are initialised before this body runs, so the parser is given finished
    // options. The members are kept because isSet() and value() look options up through them
    // later.
    explicit Options(QCommandLineParser& parser)
    {
        parser.setApplicationDescription(
            QStringLiteral("Serves the wire protocol and the HTTP services on loopback. Prints \"ready wire=HOST:PORT "
                           "http=HOST:PORT\" on standard output once both listen."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({wire, http, https, data, fault, zip, allowHost});
    }
};

// An address option's endpoint; none with "--NAME: why" when it is not one.
std::optional<Endpoint> endpointOf(const QCommandLineParser& parser, const QCommandLineOption& option, QString* error)
{
    QString why;
    // For an option given several times, value() returns the last one.
    std::optional<Endpoint> endpoint = Endpoint::parse(parser.value(option), &why);
    // A bad --wire address reads "--wire: " and then the reason from parse(). The string is
    // written without a null check, so callers must pass one.
    if (!endpoint)
        *error = QStringLiteral("--%1: %2").arg(option.names().constFirst(), why);
    return endpoint;
}

// The data, the login jump's other hosts, the faults and the compression the options ask for.
bool configure(BackendSimulator& simulator, const QCommandLineParser& parser, const Options& options, QString* error)
{
    // This comes before --allow-host because setData() replaces the whole data, the list of hosts
    // included. Without --data the simulator keeps the data it started with.
    if (parser.isSet(options.data)) {
        const std::optional<BackendData> data = BackendData::fromFile(parser.value(options.data), error);
        if (!data) {
            *error = QStringLiteral("data file rejected: ") + *error;
            return false;
        }
        simulator.setData(*data);
    }
    // setAllowedJumpHosts() replaces the list, so the hosts from the data are put in front of the
    // new ones to keep them.
    if (parser.isSet(options.allowHost))
        simulator.data().setAllowedJumpHosts(simulator.data().allowedJumpHosts() + parser.values(options.allowHost));
    // Switches are applied in command-line order, and the first bad one ends the start-up.
    for (const QString& spec : parser.values(options.fault)) {
        if (!simulator.faults().apply(spec, error))
            return false;
    }
    const std::optional<ZipPolicy> zip = BackendSimulator::zipPolicyFromName(parser.value(options.zip));
    if (!zip) {
        *error = QStringLiteral("--zip: expected never, always or alternate");
        return false;
    }
    simulator.setZipPolicy(*zip);
    return true;
}

// Listens on the wire and HTTP addresses, and on the TLS one when it is given.
bool listen(BackendSimulator& simulator, const Endpoint& wire, const Endpoint& http, const QCommandLineParser& parser,
            const Options& options, QString* error)
{
    // This goes first because startTls() refuses to work without a running HTTP server.
    if (!simulator.start(wire, http, error))
        return false;
    if (!parser.isSet(options.https))
        return true;
    const std::optional<Endpoint> https = endpointOf(parser, options.https, error);
    return https && simulator.startTls(*https, error);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("glimmerix-backend"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLIMMERIX_VERSION));

    QCommandLineParser parser;
    const Options options(parser);
    // process() ends the program itself for --help, --version and unknown options, so the checks
    // below see only options that were declared.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst()));
    if (!parser.isSet(options.wire) || !parser.isSet(options.http))
        return usageError(QStringLiteral("both --wire and --http are required"));

    QString error;
    const std::optional<Endpoint> wire = endpointOf(parser, options.wire, &error);
    // The HTTP address is parsed only if the wire address was good, so error keeps the first
    // message and an empty http stands for either failure.
    const std::optional<Endpoint> http = wire ? endpointOf(parser, options.http, &error) : std::nullopt;
    if (!http)
        return usageError(error);
    // Declared after app, so it is destroyed before the application object.
    BackendSimulator simulator;
    // Configuration comes before listening, so that the first client already meets the chosen
    // data, faults and compression.
    if (!configure(simulator, parser, options, &error) || !listen(simulator, *wire, *http, parser, options, &error))
        return usageError(error);

    std::fputs(qPrintable(simulator.readyLine() + QLatin1Char('\n')), stdout);
    // Standard output is usually buffered when it is a pipe; without the flush a program waiting
    // for the ready line might not see it while the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
