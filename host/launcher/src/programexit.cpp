/*
 * Prints the failure and hands the code back, so main can return the call's result directly.
 */
#include "hostlauncher/programexit.h"

#include <cstdio>

namespace programexit {

int fail(const char* program, int code, const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(message));
    return code;
}

} // namespace programexit
