/*
 * Declares the shared command-line options on a Qt parser and reads them back into a
 * LaunchOptions. A program calls declare first, lets the parser process its arguments, then calls
 * read, which copies the values and refuses combinations that contradict each other. Nothing is
 * opened or connected here, and the address texts are not checked for their form.
 */
#include "hostlauncher/launchoptions.h"

#include "glimmerixbackend/simulatoroptions.h"

#include <QCommandLineParser>

namespace {

// Names without the leading dashes, as the parser wants them. The data and fault options are built
// by simulatoroptions, so the last two names must match the ones it declares, or read would not
// find their values.
const QString kComponent = QStringLiteral("component");
const QString kBackend = QStringLiteral("backend");
const QString kBackendHttp = QStringLiteral("backend-http");
const QString kBackendHttps = QStringLiteral("backend-https");
const QString kData = QStringLiteral("data");
const QString kFault = QStringLiteral("fault");

} // namespace

void LaunchOptions::declare(QCommandLineParser& parser, const QString& defaultComponent, const QString& dataDescription)
{
    namespace simulatoroptions = glimmerix::backend::simulatoroptions;
    parser.addOptions({
        {kBackend, QStringLiteral("Wire address of a running backend instead of the embedded one."),
         QStringLiteral("HOST:PORT")},
        {kBackendHttp, QStringLiteral("HTTP address of that backend (level service, login jump, pages)."),
         QStringLiteral("http://HOST:PORT")},
        {kBackendHttps, QStringLiteral("HTTPS address of that backend (the main and feedback sites' pages)."),
         QStringLiteral("https://HOST:PORT")},
        simulatoroptions::data(dataDescription),
        simulatoroptions::fault(),
        {kComponent,
         QStringLiteral("The component library: a path, or a file name looked up on the program's library path."),
         QStringLiteral("PATH"), defaultComponent},
    });
}

std::optional<LaunchOptions> LaunchOptions::read(const QCommandLineParser& parser, QString* error)
{
    LaunchOptions options;
    options.componentPath = parser.value(kComponent);
    options.backendWire = parser.value(kBackend);
    options.backendHttp = parser.value(kBackendHttp);
    options.backendHttps = parser.value(kBackendHttps);
    options.dataFile = parser.value(kData);
    // The values call collects each occurrence, so a repeated --fault adds to the list, while
    // value gives the last one.
    options.faults = parser.values(kFault);
    const bool external = parser.isSet(kBackend);
    // The web addresses belong to a running backend: --backend-http alone would otherwise be
    // ignored while the embedded one starts.
    if ((parser.isSet(kBackendHttp) || parser.isSet(kBackendHttps)) && !external) {
        *error = QStringLiteral("--backend-http and --backend-https need --backend");
        return std::nullopt;
    }
    // Refused rather than dropped, so that a run does not seem to have had its faults. A --data
    // given with --backend passes this check, though the external form takes no data.
    if (external && !options.faults.isEmpty()) {
        *error = QStringLiteral("--fault switches the embedded backend; it is not used with --backend");
        return std::nullopt;
    }
    return options;
}
