#pragma once

#include <QString>

class QIODevice;

// Reads layout and font files as the layout reader does, without building anything: for
// whatever checks such files before they are used, the fuzz targets among them.
class KivLayoutCheck
{
public:
    // A layout file's text ("xmlui" root): true when the reader takes it; false with its
    // error ("<file>:<line>:<column>: <what is wrong>"). path names the file in errors and
    // anchors the font files it refers to, which are read too.
    static bool checkLayout(QIODevice& layout, const QString& path, QString* error);
    // A font file's text ("xmlui-resource" root with Font elements), likewise.
    static bool checkFonts(QIODevice& file, const QString& path, QString* error);
};
