#include "hostkit/version.h"

QString projectVersion()
{
    // From the CMake project's VERSION.
    return QStringLiteral(GLIMMERIX_PROJECT_VERSION);
}
