#pragma once

#include <QString>

// How the host kit's programs end when they cannot do their job: one of these codes,
// with "<program>: <message>" on standard error.
namespace programexit {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Writes the message after the program's name to standard error; returns code.
int fail(const char* program, int code, const QString& message);

} // namespace programexit
