#pragma once

#include "hostapi/diagnostics.h"

namespace glimmerix {

// The component's diagnostics interface (one object, never freed by reference
// counting), or null unless GLIMMERIX_DIAGNOSTICS=1 is in the environment.
IGlimmerixDiagnostics* diagnostics();

} // namespace glimmerix
