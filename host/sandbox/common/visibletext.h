#pragma once

#include <QString>

// A text from the outside as one line that shows every character it holds: line
// breaks and tabs become visible marks instead of breaking the row, markup stays
// the characters it is made of (views draw it as plain text).
QString visibleText(const QString& text);
