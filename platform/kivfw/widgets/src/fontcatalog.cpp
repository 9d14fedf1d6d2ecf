/*
 * Looks up fonts by name in XML font files and keeps the parsed files in a static table keyed by
 * path. font() asks load(), which answers from that table or opens the file and hands it to
 * parse(). Only a file that parsed without error is kept, so a failed one is read again at the
 * next lookup, while a kept one stays as it was first read until clearCache().
 */
#include "fontcatalog.h"

#include "layoutparser.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

QHash<QString, std::shared_ptr<const QHash<QString, QFont>>>& fontFiles()
{
    static QHash<QString, std::shared_ptr<const QHash<QString, QFont>>> s_files;
    return s_files;
}

} // namespace

bool KivFontCatalog::font(const QString& path, const QString& name, QFont* font, QString* error)
{
    const std::shared_ptr<const FontTable> table = load(path, error);
    if (!table)
        return false;
    auto it = table->constFind(name);
    // The name is missing from the file as a whole, so the error carries 0 for line and column.
    if (it == table->constEnd()) {
        *error = KivLayoutParser::located(path, 0, 0, QStringLiteral("no font named \"%1\"").arg(name));
        return false;
    }
    *font = it.value();
    return true;
}

void KivFontCatalog::clearCache()
{
    fontFiles().clear();
}

std::shared_ptr<const KivFontCatalog::FontTable> KivFontCatalog::load(const QString& path, QString* error)
{
    auto cached = fontFiles().constFind(path);
    if (cached != fontFiles().constEnd())
        return cached.value();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = KivLayoutParser::located(path, 0, 0, QStringLiteral("cannot open the font file"));
        return nullptr;
    }
    std::shared_ptr<const FontTable> table = parse(file, path, error);
    if (table)
        fontFiles().insert(path, table);
    return table;
}

std::shared_ptr<const KivFontCatalog::FontTable> KivFontCatalog::parse(QIODevice& file, const QString& path,
                                                                       QString* error)
{
    auto table = std::make_shared<FontTable>();
    QXmlStreamReader xml(&file);
    bool rootSeen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The first start element is the root. It is entered, not skipped, so its children come up
        // as the next start elements.
        if (!rootSeen) {
            if (xml.name() != QLatin1String("xmlui-resource")) {
                xml.raiseError(QStringLiteral("the root element must be xmlui-resource"));
                break;
            }
            rootSeen = true;
            continue;
        }
        if (xml.name() != QLatin1String("Font")) {
            xml.raiseError(QStringLiteral("unknown element %1").arg(xml.name().toString()));
            break;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (name.isEmpty()) {
            xml.raiseError(QStringLiteral("a Font needs a name"));
            break;
        }
        QFont font;
        font.setFamily(attributes.value(QLatin1String("family")).toString());
        bool ok = true;
        // Without a size attribute the font gets 12 pixels. "12px" clears ok, and "0" or "-3"
        // fails the range test, so these all end in the error.
        const int size =
            attributes.hasAttribute(QLatin1String("size")) ? attributes.value(QLatin1String("size")).toInt(&ok) : 12;
        if (!ok || size <= 0) {
            xml.raiseError(QStringLiteral("bad font size"));
            break;
        }
        font.setPixelSize(size);
        // Only the exact text "true" counts; "1", "True" or a missing attribute leaves the font
        // plain.
        font.setBold(attributes.value(QLatin1String("bold")) == QLatin1String("true"));
        font.setItalic(attributes.value(QLatin1String("italic")) == QLatin1String("true"));
        // A name used twice in a file keeps the later font.
        table->insert(name, font);
        // Moves past the end of this Font, so elements nested in it are not checked as fonts of
        // their own.
        xml.skipCurrentElement();
    }
    // Malformed XML and the errors raised in the loop both end here, and the fonts read so far are
    // dropped with the table.
    if (xml.hasError()) {
        *error = KivLayoutParser::located(path, xml.lineNumber(), xml.columnNumber(), xml.errorString());
        return nullptr;
    }
    return table;
}
