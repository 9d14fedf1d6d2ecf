/*
 * Checks a layout or a font file by running its parser over the open device and keeping nothing
 * but whether that gave a result.
 */
#include "kivfw/kivlayoutcheck.h"

#include "fontcatalog.h"
#include "layoutparser.h"

bool KivLayoutCheck::checkLayout(QIODevice& layout, const QString& path, QString* error)
{
    return KivLayoutParser::parse(layout, path, error) != nullptr;
}

bool KivLayoutCheck::checkFonts(QIODevice& file, const QString& path, QString* error)
{
    return KivFontCatalog::parse(file, path, error) != nullptr;
}
