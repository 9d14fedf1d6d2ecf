#pragma once

#include <QStringView>

#include <optional>

// A number of a layout file (a size, margin, offset, colour part or z value): finite
// and no larger than a widget can measure (QWIDGETSIZE_MAX either way), so that "nan",
// "inf" or "1e308" are refused where they are read and no later conversion to int
// can overflow.
std::optional<double> layoutNumber(QStringView text);
