#pragma once

#include "hostlauncher/launchoptions.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCoreApplication;

// The command line of glimmerix-sandbox.
struct SandboxOptions
{
    LaunchOptions launch; // the component and the backend; its data file also gives the channel's rows
    QString writeData;    // write the sample channel's data file here and exit
    QString tourFolder;   // run the scripted tour, screenshots into this folder
    QString tourStages;   // which of the tour's sets: "main", "scale" or "no-compositor"
    bool printLinks = false;
    bool echoLog = false; // every log line of the component on standard output too
    bool outside = false; // start outside the channel

    // Whether these arguments (the program name first) ask for the window: false for
    // --help, --version, --write-data and arguments that do not parse, which all end at
    // once and so run without a display.
    static bool showWindow(const QStringList& arguments);

    // Parses the application's arguments; prints the problem and answers nothing
    // when they are unusable (--help and --version exit inside).
    static std::optional<SandboxOptions> parse(const QCoreApplication& app, const QString& defaultComponent,
                                               QString* error);
};
