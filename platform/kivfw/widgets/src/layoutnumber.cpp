/*
 * Converts trimmed text to a number, answering nullopt when it is malformed or out of range.
 */
#include "layoutnumber.h"

#include <QWidget>

#include <cmath>

std::optional<double> layoutNumber(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > QWIDGETSIZE_MAX)
        return std::nullopt;
    return value;
}
