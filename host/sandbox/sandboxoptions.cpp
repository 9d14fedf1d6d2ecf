#include "sandboxoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

std::optional<SandboxOptions> SandboxOptions::parse(const QCoreApplication& app, const QString& defaultComponent,
                                                    QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A desktop host client for the component: a channel with its badges, cards, mic queue and panes of what "
        "goes over the wire, against the embedded backend simulator or another backend."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption backend(QStringLiteral("backend"), QStringLiteral("Wire address of a running backend."),
                                     QStringLiteral("HOST:PORT"));
    const QCommandLineOption backendHttp(QStringLiteral("backend-http"),
                                         QStringLiteral(
                                             "HTTP address of that backend (level service, login jump, pages)."),
                                         QStringLiteral("http://HOST:PORT"));
    const QCommandLineOption backendHttps(QStringLiteral("backend-https"),
                                          QStringLiteral(
                                              "HTTPS address of that backend (the main and feedback sites' pages)."),
                                          QStringLiteral("https://HOST:PORT"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Data file for the channel's rows and the embedded backend."),
                                  QStringLiteral("file"));
    const QCommandLineOption writeData(
        QStringLiteral("write-data"),
        QStringLiteral("Write the sample channel's data file and exit (for glimmerix-backend --data)."),
        QStringLiteral("file"));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("A fault switch of the embedded backend; may be repeated."),
                                   QStringLiteral("kind=mode[:arg]"));
    const QCommandLineOption printLinks(QStringLiteral("print-links"),
                                        QStringLiteral(
                                            "Print the pages the component opens instead of opening a browser."));
    const QCommandLineOption tour(
        QStringLiteral("tour"),
        QStringLiteral("Run the scripted tour with the real pointer; screenshots and a summary go to the folder."),
        QStringLiteral("folder"));
    const QCommandLineOption echoLog(QStringLiteral("echo-log"),
                                     QStringLiteral("Print every log line of the component on standard output too."));
    const QCommandLineOption outside(QStringLiteral("outside"), QStringLiteral("Start outside the channel."));
    const QCommandLineOption component(
        QStringLiteral("component"),
        QStringLiteral("The component library: a path, or a file name looked up on the program's library path."),
        QStringLiteral("path"), defaultComponent);
    parser.addOptions(
        {backend, backendHttp, backendHttps, data, writeData, fault, printLinks, echoLog, tour, outside, component});
    parser.process(app);

    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst());
        return std::nullopt;
    }
    SandboxOptions options;
    options.componentPath = parser.value(component);
    options.backendWire = parser.value(backend);
    options.backendHttp = parser.value(backendHttp);
    options.backendHttps = parser.value(backendHttps);
    options.dataFile = parser.value(data);
    options.writeData = parser.value(writeData);
    options.faults = parser.values(fault);
    options.tourFolder = parser.value(tour);
    options.printLinks = parser.isSet(printLinks) || parser.isSet(tour);
    options.echoLog = parser.isSet(echoLog);
    options.outside = parser.isSet(outside) || parser.isSet(tour);
    if ((parser.isSet(backendHttp) || parser.isSet(backendHttps)) && !parser.isSet(backend)) {
        *error = QStringLiteral("--backend-http and --backend-https need --backend");
        return std::nullopt;
    }
    if (parser.isSet(backend) && !options.faults.isEmpty()) {
        *error = QStringLiteral("--fault switches the embedded backend; it is not used with --backend");
        return std::nullopt;
    }
    return options;
}
