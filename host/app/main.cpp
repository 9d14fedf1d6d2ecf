// glimmerix-host: runs the component in the reference host.
//   --smoke             load, onLoad, onUnLoad; print every log line
//   --component PATH    the component library (default: the one built with this program)

#include "hostkit/hostkit.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption smoke(QStringLiteral("smoke"), QStringLiteral("Load and unload the component once."));
    const QCommandLineOption component(QStringLiteral("component"), QStringLiteral("Component library path."),
                                       QStringLiteral("path"), QStringLiteral(GLIMMERIX_COMPONENT_PATH));
    parser.addOption(smoke);
    parser.addOption(component);
    parser.process(app);
    if (!parser.isSet(smoke)) {
        std::fputs("nothing to do: give --smoke\n", stderr);
        return 2;
    }

    HostKit host;
    host.logs().setEcho(true);
    host.root().setComponentInfo(1, 1);
    if (!host.loadLibrary(parser.value(component))) {
        std::fprintf(stderr, "cannot load %s: %s\n", qPrintable(parser.value(component)),
                     qPrintable(host.library().errorString()));
        return 1;
    }
    if (!host.createEntry()) {
        std::fputs("createComInstance failed\n", stderr);
        return 1;
    }
    const bool loaded = host.onLoad();
    const bool unloaded = host.onUnLoad();
    std::printf("onLoad: %s, onUnLoad: %s, %d log lines\n", loaded ? "true" : "false",
                unloaded ? "true" : "false", static_cast<int>(host.logs().lines().size()));
    return loaded && unloaded ? 0 : 1;
}
