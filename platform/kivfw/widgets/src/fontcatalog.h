#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <memory>

class QIODevice;

// The named fonts of a font file ("xmlui-resource" root with Font elements), kept by path.
class KivFontCatalog
{
public:
    // Answers false and fills error ("<file>:<line>:<column>: ...") when the file cannot be
    // read or the font is not in it.
    static bool font(const QString& path, const QString& name, QFont* font, QString* error);
    static void clearCache();

    using FontTable = QHash<QString, QFont>;
    // Reads a font file's text (path names it in errors); null with error when it is not one.
    static std::shared_ptr<const FontTable> parse(QIODevice& file, const QString& path, QString* error);

private:
    static std::shared_ptr<const FontTable> load(const QString& path, QString* error);
};
