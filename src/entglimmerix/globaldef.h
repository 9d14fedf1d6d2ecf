#pragma once

// Definitions shared by the whole component.

#include "hostapi/hostapi.h"

// The module name of the component's log lines.
inline constexpr char kLogModule[] = "entglimmerix";

// Log levels used by the component.
inline constexpr std::uint16_t kLogInfo = 1;
inline constexpr std::uint16_t kLogWarn = 2;
