#pragma once

#include "hostapi/diagnostics.h"

namespace glimmerix {

// The component's diagnostics interface: one object, never freed by reference counting.
// Built only with the CMake option GLIMMERIX_DIAGNOSTICS.
IGlimmerixDiagnostics* diagnostics();

} // namespace glimmerix
