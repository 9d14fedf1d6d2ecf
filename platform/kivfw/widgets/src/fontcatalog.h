#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <memory>

// The named fonts of a font file ("xmlui-resource" root with Font elements), kept by path.
class KivFontCatalog
{
public:
    // Answers false and fills error ("<file>:<line>:<column>: ...") when the file cannot be
    // read or the font is not in it.
    static bool font(const QString& path, const QString& name, QFont* font, QString* error);
    static void clearCache();

private:
    using FontTable = QHash<QString, QFont>;
    static std::shared_ptr<const FontTable> load(const QString& path, QString* error);
};
