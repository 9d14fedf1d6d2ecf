// Loads the installed component through the installed host kit, once, and prints the
// versions: the package's, the host kit's and the component's.
#include <hostkit/hostkit.h>

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int code = 1;
    {
        HostKit host;
        host.root().setComponentInfo(1, 1);
        if (!host.loadLibrary(QStringLiteral(COMPONENT_LIBRARY))) {
            std::fprintf(stderr, "cannot load %s: %s\n", COMPONENT_LIBRARY, qPrintable(host.library().errorString()));
        } else if (host.createEntry() && host.onLoad() && host.onUnLoad()) {
            std::printf("package %s, host kit %s, component %s\n", PACKAGE_VERSION, qPrintable(HostKit::version()),
                        qPrintable(host.library().version()));
            code = 0;
        }
    }
    HostKit::shutdownFramework();
    return code;
}
