#include "sandboxoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The command line's options; the parser takes them all.
struct Options
{
    QCommandLineOption backend{QStringLiteral("backend"), QStringLiteral("Wire address of a running backend."),
                               QStringLiteral("HOST:PORT")};
    QCommandLineOption backendHttp{QStringLiteral("backend-http"),
                                   QStringLiteral("HTTP address of that backend (level service, login jump, pages)."),
                                   QStringLiteral("http://HOST:PORT")};
    QCommandLineOption backendHttps{QStringLiteral("backend-https"),
                                    QStringLiteral(
                                        "HTTPS address of that backend (the main and feedback sites' pages)."),
                                    QStringLiteral("https://HOST:PORT")};
    QCommandLineOption data{QStringLiteral("data"),
                            QStringLiteral("Data file for the channel's rows and the embedded backend."),
                            QStringLiteral("file")};
    QCommandLineOption writeData{QStringLiteral("write-data"),
                                 QStringLiteral(
                                     "Write the sample channel's data file and exit (for glimmerix-backend --data)."),
                                 QStringLiteral("file")};
    QCommandLineOption fault{QStringLiteral("fault"),
                             QStringLiteral("A fault switch of the embedded backend; may be repeated."),
                             QStringLiteral("kind=mode[:arg]")};
    QCommandLineOption printLinks{QStringLiteral("print-links"),
                                  QStringLiteral("Print the pages the component opens instead of opening a browser.")};
    QCommandLineOption tour{
        QStringLiteral("tour"),
        QStringLiteral("Run the scripted tour with the real pointer; screenshots and a summary go to the folder."),
        QStringLiteral("folder")};
    QCommandLineOption echoLog{QStringLiteral("echo-log"),
                               QStringLiteral("Print every log line of the component on standard output too.")};
    QCommandLineOption outside{QStringLiteral("outside"), QStringLiteral("Start outside the channel.")};
    QCommandLineOption component;

    Options(QCommandLineParser& parser, const QString& defaultComponent)
        : component(QStringLiteral("component"),
                    QStringLiteral("The component library: a path, or a file name looked up on the program's library "
                                   "path."),
                    QStringLiteral("path"), defaultComponent)
    {
        parser.setApplicationDescription(QStringLiteral(
            "A desktop host client for the component: a channel with its badges, cards, mic queue and panes of what "
            "goes over the wire, against the embedded backend simulator or another backend."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({backend, backendHttp, backendHttps, data, writeData, fault, printLinks, echoLog, tour,
                           outside, component});
    }
};

} // namespace

bool SandboxOptions::showWindow(const QStringList& arguments)
{
    QCommandLineParser parser;
    const Options options(parser, QString());
    return parser.parse(arguments) && !parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("version"))
        && !parser.isSet(options.writeData);
}

std::optional<SandboxOptions> SandboxOptions::parse(const QCoreApplication& app, const QString& defaultComponent,
                                                    QString* error)
{
    QCommandLineParser parser;
    const Options known(parser, defaultComponent);
    parser.process(app);

    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst());
        return std::nullopt;
    }
    SandboxOptions options;
    options.componentPath = parser.value(known.component);
    options.backendWire = parser.value(known.backend);
    options.backendHttp = parser.value(known.backendHttp);
    options.backendHttps = parser.value(known.backendHttps);
    options.dataFile = parser.value(known.data);
    options.writeData = parser.value(known.writeData);
    options.faults = parser.values(known.fault);
    options.tourFolder = parser.value(known.tour);
    options.printLinks = parser.isSet(known.printLinks) || parser.isSet(known.tour);
    options.echoLog = parser.isSet(known.echoLog);
    options.outside = parser.isSet(known.outside) || parser.isSet(known.tour);
    if ((parser.isSet(known.backendHttp) || parser.isSet(known.backendHttps)) && !parser.isSet(known.backend)) {
        *error = QStringLiteral("--backend-http and --backend-https need --backend");
        return std::nullopt;
    }
    if (parser.isSet(known.backend) && !options.faults.isEmpty()) {
        *error = QStringLiteral("--fault switches the embedded backend; it is not used with --backend");
        return std::nullopt;
    }
    return options;
}
