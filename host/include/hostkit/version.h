#pragma once

#include <QString>

// The project's version, which the component, the host kit and their programs are
// built with: the one place the About box (and anything else that shows a version)
// reads it from.
QString projectVersion();
