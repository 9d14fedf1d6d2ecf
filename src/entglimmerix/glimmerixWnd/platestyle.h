#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace glimmerix {

// How a car's plate is drawn: its background picture and the plate text's colour and font.
struct PlateStyle
{
    QString image;
    QColor textColor;
    QFont font;
};

// The style for a plate type and level. Type 1 ignores the level; a pair the table does
// not know is drawn as (3, -1). The table is built on first use and kept.
const PlateStyle& plateStyle(int plateType, int plateLevel);

} // namespace glimmerix
