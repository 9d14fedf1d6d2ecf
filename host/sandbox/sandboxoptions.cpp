/*
 * Declares the command line once, in Options, and reads it in two ways. showWindow tries a plain
 * argument list and only answers yes or no, without printing or exiting. parse works on the
 * running application, lets the parser end the process for help, version and unknown options, then
 * checks the remaining values and copies them into a SandboxOptions.
 */
#include "sandboxoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The command line's options; the parser takes them all.
struct Options
{
    QCommandLineOption writeData{QStringLiteral("write-data"),
                                 QStringLiteral(
                                     "Write the sample channel's data file and exit (for glimmerix-backend --data)."),
                                 QStringLiteral("FILE")};
    QCommandLineOption printLinks{QStringLiteral("print-links"),
                                  QStringLiteral("Print the pages the component opens instead of opening a browser.")};
    QCommandLineOption tour{
        QStringLiteral("tour"),
        QStringLiteral("Run the scripted tour with the real pointer; screenshots and a summary go to the folder."),
        QStringLiteral("folder")};
    // The last argument is the default value, so without the option the value reads "main" and
    // passes the check in parse.
    QCommandLineOption tourStages{
        QStringLiteral("tour-stages"),
        QStringLiteral("The tour's stages: main (the default), scale (a card at the screen's scale factor) or "
                       "no-compositor (a card on a desktop without a compositing manager)."),
        QStringLiteral("set"), QStringLiteral("main")};
    QCommandLineOption echoLog{QStringLiteral("echo-log"),
                               QStringLiteral("Print every log line of the component on standard output too.")};
    QCommandLineOption outside{QStringLiteral("outside"), QStringLiteral("Start outside the channel.")};

    // The option members are built before this body runs, so they are ready to be added; callers
    // later look values up through the same members.
    Options(QCommandLineParser& parser, const QString& defaultComponent)
    {
        parser.setApplicationDescription(QStringLiteral(
            "A desktop host client for the component: a channel with its badges, cards, mic queue and panes of what "
            "goes over the wire, against the embedded backend simulator or another backend."));
        parser.addHelpOption();
        parser.addVersionOption();
        LaunchOptions::declare(parser, defaultComponent,
                               QStringLiteral("Data file for the channel's rows and the embedded backend."));
        parser.addOptions({writeData, printLinks, echoLog, tour, tourStages, outside});
    }
};

} // namespace

bool SandboxOptions::showWindow(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The default component may be empty, because no option's value is read here.
    const Options options(parser, QString());
    // Unlike process(), parse() just returns false on an unknown option. "--tour shots" answers
    // true, "--write-data out.json" false.
    return parser.parse(arguments) && !parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("version"))
        && !parser.isSet(options.writeData);
}

std::optional<SandboxOptions> SandboxOptions::parse(const QCoreApplication& app, const QString& defaultComponent,
                                                    QString* error)
{
    QCommandLineParser parser;
    const Options known(parser, defaultComponent);
    // Does not return for help, version or an unknown option, so the code below sees only options
    // the parser knows.
    parser.process(app);

    // The parser accepts stray words, so they are refused here. The message goes into error, which
    // must point to a string.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst());
        return std::nullopt;
    }
    SandboxOptions options;
    const std::optional<LaunchOptions> launch = LaunchOptions::read(parser, error);
    if (!launch)
        return std::nullopt;
    options.launch = *launch;
    // Options that were not given read as empty strings, so an empty path or folder means not
    // asked for.
    options.writeData = parser.value(known.writeData);
    options.tourFolder = parser.value(known.tour);
    options.tourStages = parser.value(known.tourStages);
    static const QStringList kTourSets = {QStringLiteral("main"), QStringLiteral("scale"),
                                          QStringLiteral("no-compositor")};
    // The comparison is exact: "scale" passes, "Scale" is refused.
    if (!kTourSets.contains(options.tourStages)) {
        *error = QStringLiteral("--tour-stages %1: expected main, scale or no-compositor").arg(options.tourStages);
        return std::nullopt;
    }
    // A tour implies printed links and, below, a start outside the channel: "--tour shots" alone
    // sets both.
    options.printLinks = parser.isSet(known.printLinks) || parser.isSet(known.tour);
    options.echoLog = parser.isSet(known.echoLog);
    options.outside = parser.isSet(known.outside) || parser.isSet(known.tour);
    return options;
}
