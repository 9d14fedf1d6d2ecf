#pragma once

#include <QCommandLineOption>
#include <QString>

namespace glimmerix::backend {

// The command-line options of a simulator that every program starting one spells alike
// (glimmerix-backend, and the host kit's programs for their embedded one).
namespace simulatoroptions {

// --data FILE: the data file; the description says what else the program reads from it.
QCommandLineOption data(const QString& description);
// --fault KIND=MODE[:ARG]: a fault switch (FaultSwitches::apply); may be repeated.
QCommandLineOption fault();

} // namespace simulatoroptions

} // namespace glimmerix::backend
