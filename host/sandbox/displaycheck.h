#pragma once

#include <QString>

// Why no window can be shown here, empty when one can. The platform plug-in ends the
// program (abort, exit code 134) when it finds no display; the sandbox says why first.
// A local X display counts when its socket exists; a remote one, Wayland and any
// platform chosen through QT_QPA_PLATFORM other than xcb are taken as they are.
QString missingDisplay();
