/*
 * Builds shared command-line options, so that programs offering them use the same names and value
 * formats.
 */
#include "glimmerixbackend/simulatoroptions.h"

namespace glimmerix::backend::simulatoroptions {

QCommandLineOption data(const QString& description)
{
    return QCommandLineOption(QStringLiteral("data"), description, QStringLiteral("FILE"));
}

// As the option may be repeated, read it with QCommandLineParser::values(); value() returns only
// the last one.
QCommandLineOption fault()
{
    return QCommandLineOption(QStringLiteral("fault"),
                              QStringLiteral("A fault switch of the simulator (see glimmerix-backend's documentation); "
                                             "may be repeated."),
                              QStringLiteral("KIND=MODE[:ARG]"));
}

} // namespace glimmerix::backend::simulatoroptions
