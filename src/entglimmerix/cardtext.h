#pragma once

#include <QString>

namespace glimmerix {

// The most characters of one text the card shows: far above any real nickname, noble
// title or plate, and small enough that laying out the longest is instant. A text from
// the host or a server may be megabytes long.
constexpr qsizetype kCardTextLimit = 512;

// text, cut to kCardTextLimit characters (never inside a surrogate pair).
QString cardText(const QString& text);

} // namespace glimmerix
