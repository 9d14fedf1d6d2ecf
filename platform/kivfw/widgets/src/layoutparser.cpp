/*
 * Reads layout XML into a tree of checked nodes, or reports the first problem with path, line and
 * column. Parser descends from the root to the windows and their nested elements, sending
 * attributes through a table of readers that convert text into typed fields; the small functions
 * before the table are those converters, and nullopt from one means a bad value. The Parser
 * methods share one XML reader, so each relies on where the previous one left it. Once the root
 * has closed, parse reads on to the end to catch errors after it.
 */
#include "layoutparser.h"

#include "fontcatalog.h"
#include "kivfw/kivdynamiccreate.h"
#include "kivfw/kivtheme.h"
#include "kivfw/kivwidget.h"
#include "layoutnumber.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

namespace {

const QLatin1String kRoot("xmlui");
const QLatin1String kFrameWindow("KivFrameWindow");
// Elements read (and later built) one inside another; the card's deepest is 6.
constexpr int kMaxDepth = 64;

// All or nothing: the count must match exactly, and one bad part refuses the whole list. "1,2"
// fails where four are wanted, and "1,,3" fails on its empty part.
std::optional<QVector<qreal>> numbers(QStringView text, int count)
{
    const QList<QStringView> parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return std::nullopt;
    QVector<qreal> values;
    values.reserve(count);
    for (QStringView part : parts) {
        const std::optional<double> value = layoutNumber(part);
        if (!value)
            return std::nullopt;
        values.append(*value);
    }
    return values;
}

std::optional<QColor> color(QStringView text)
{
    // Tried with alpha first: "10,20,30" fails the count of four, passes the count of three and
    // gets alpha 255.
    std::optional<QVector<qreal>> values = numbers(text, 4);
    if (!values)
        values = numbers(text, 3);
    if (!values)
        return std::nullopt;
    for (qreal value : *values) {
        // The range is tested before the cut to int below, so 254.9 is accepted and becomes 254,
        // while 255.5 is refused.
        if (value < 0 || value > 255)
            return std::nullopt;
    }
    const QVector<qreal>& v = *values;
    return QColor(int(v[0]), int(v[1]), int(v[2]), v.size() == 4 ? int(v[3]) : 255);
}

std::optional<bool> boolean(QStringView text)
{
    // The match is exact: "True", "1" or "true" with a space around it is refused.
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<Qt::Alignment> alignment(QStringView text)
{
    static const QHash<QString, Qt::Alignment> s_flags = {
        {QStringLiteral("AlignLeft"), Qt::AlignLeft},       {QStringLiteral("AlignRight"), Qt::AlignRight},
        {QStringLiteral("AlignHCenter"), Qt::AlignHCenter}, {QStringLiteral("AlignJustify"), Qt::AlignJustify},
        {QStringLiteral("AlignTop"), Qt::AlignTop},         {QStringLiteral("AlignBottom"), Qt::AlignBottom},
        {QStringLiteral("AlignVCenter"), Qt::AlignVCenter}, {QStringLiteral("AlignCenter"), Qt::AlignCenter},
    };
    Qt::Alignment result;
    // Names are combined with "|", with or without the "Qt::" prefix, as in "Qt::AlignRight |
    // AlignTop". An empty part is no known name, so empty text or a trailing "|" is refused.
    for (QStringView part : text.split(QLatin1Char('|'))) {
        QStringView name = part.trimmed();
        if (name.startsWith(QLatin1String("Qt::")))
            name = name.mid(4);
        auto it = s_flags.constFind(name.toString());
        if (it == s_flags.constEnd())
            return std::nullopt;
        result |= it.value();
    }
    return result;
}

std::optional<qreal> number(QStringView text)
{
    // Goes through the list check with a count of one, so "5,6" is refused instead of being read
    // as 5.
    const auto values = numbers(text, 1);
    return values ? std::optional<qreal>((*values)[0]) : std::nullopt;
}

std::optional<qreal> nonNegativeNumber(QStringView text)
{
    // Zero passes. Fixed widths and heights use this function, while spacing and z use number()
    // and may be negative.
    const std::optional<qreal> value = number(text);
    return value && *value >= 0 ? value : std::nullopt;
}

std::optional<QSizeF> size(QStringView text)
{
    const auto v = numbers(text, 2);
    if (!v || (*v)[0] < 0 || (*v)[1] < 0)
        return std::nullopt;
    return QSizeF((*v)[0], (*v)[1]);
}

std::optional<QMarginsF> margins(QStringView text)
{
    // The order is left, top, right, bottom. Negative margins pass, unlike the sides in size().
    const auto v = numbers(text, 4);
    return v ? std::optional<QMarginsF>(QMarginsF((*v)[0], (*v)[1], (*v)[2], (*v)[3])) : std::nullopt;
}

std::optional<int> positiveInteger(QStringView text)
{
    bool ok = false;
    // Text too large for an int clears ok, so it is refused just as zero and negative values are.
    const int value = text.toInt(&ok);
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> anyText(QStringView text)
{
    // Cannot fail; the optional is there only to fit the signature that into() expects.
    return text.toString();
}

std::optional<KivAnchor> anchor(QStringView text)
{
    return KivAnchor::parse(text.toString());
}

std::optional<int> frameType(QStringView text)
{
    // A negative type marks an unknown name.
    const int type = KivTheme::frameTypeFromName(text.toString());
    return type < 0 ? std::nullopt : std::optional<int>(type);
}

// One of a few names, each standing for a value.
template <typename T>
std::optional<T> named(QStringView text, std::initializer_list<std::pair<QStringView, T>> names)
{
    // Case-sensitive, whole-text comparison; the first matching name gives the value.
    for (const auto& [name, value] : names) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

std::optional<KivLayoutNode::Layout> layoutKind(QStringView text)
{
    using Layout = KivLayoutNode::Layout;
    return named<Layout>(text, {{u"VBox", Layout::VBox}, {u"HBox", Layout::HBox}, {u"Anchor", Layout::Anchor}});
}

std::optional<bool> unColorable(QStringView text)
{
    return named<bool>(text, {{u"UnColorableFlag", true}, {u"ColorableFlag", false}});
}

std::optional<int> dragPolicy(QStringView text)
{
    return named<int>(text, {{u"DragWindow", KivWidget::DragWindow}, {u"NotDragWindow", KivWidget::NotDragWindow}});
}

bool checkedEffect(KivLayoutNode& node, QStringView name, QStringView value)
{
    // The value must read as a boolean, but its text is what gets stored, since the properties
    // hold strings.
    if (!boolean(value))
        return false;
    node.properties.append({name.toLatin1(), value.toString()});
    return true;
}

// Reads an attribute's value into the node; false when the value is bad for it.
using AttributeReader = std::function<bool(KivLayoutNode& node, QStringView name, QStringView value)>;

// The reader that parses the value and stores it in one field of the node.
template <typename Field, typename Value>
AttributeReader into(Field KivLayoutNode::*field, std::optional<Value> (*parse)(QStringView))
{
    // Field and Value are separate types so that one template fills both plain and optional
    // fields: a QString goes into objectName, a QSizeF into an optional fixSize. A bad value
    // leaves the field untouched.
    return [field, parse](KivLayoutNode& node, QStringView, QStringView value) {
        std::optional<Value> parsed = parse(value);
        if (!parsed)
            return false;
        node.*field = std::move(*parsed);
        return true;
    };
}

// Every attribute read into a field of its own; the font is read by the parser (its file
// is relative to the layout) and any other attribute goes to the widget's properties.
const QHash<QStringView, AttributeReader>& attributeReaders()
{
    // The keys are views of string literals, which live as long as the program, so attribute names
    // are looked up without making a QString.
    static const QHash<QStringView, AttributeReader> s_readers = {
        {u"objectName", into(&KivLayoutNode::objectName, &anyText)},
        {u"fixSize", into(&KivLayoutNode::fixSize, &size)},
        {u"fixWidth", into(&KivLayoutNode::fixWidth, &nonNegativeNumber)},
        {u"fixHeight", into(&KivLayoutNode::fixHeight, &nonNegativeNumber)},
        {u"layout", into(&KivLayoutNode::layout, &layoutKind)},
        {u"anchor", into(&KivLayoutNode::anchor, &anchor)},
        {u"margins", into(&KivLayoutNode::margins, &margins)},
        {u"spacing", into(&KivLayoutNode::spacing, &number)},
        {u"imagePath", into(&KivLayoutNode::imagePath, &anyText)},
        {u"backgroundImage", into(&KivLayoutNode::backgroundImage, &anyText)},
        {u"backgroundColor", into(&KivLayoutNode::backgroundColor, &color)},
        {u"textColor", into(&KivLayoutNode::textColor, &color)},
        {u"hoverColor", into(&KivLayoutNode::hoverColor, &color)},
        {u"text", into(&KivLayoutNode::text, &anyText)},
        {u"toolTip", into(&KivLayoutNode::toolTip, &anyText)},
        {u"link", into(&KivLayoutNode::link, &anyText)},
        {u"fontSize", into(&KivLayoutNode::fontSize, &positiveInteger)},
        {u"alignment", into(&KivLayoutNode::alignment, &alignment)},
        {u"colorizePolicy", into(&KivLayoutNode::unColorable, &unColorable)},
        {u"frameType", into(&KivLayoutNode::frameType, &frameType)},
        {u"dragPolicy", into(&KivLayoutNode::dragPolicy, &dragPolicy)},
        {u"z", into(&KivLayoutNode::z, &number)},
        {u"acceptHover", into(&KivLayoutNode::acceptHover, &boolean)},
        {u"acceptClick", into(&KivLayoutNode::acceptClick, &boolean)},
        {u"handHover", into(&KivLayoutNode::handHover, &boolean)},
        {u"visible", into(&KivLayoutNode::visible, &boolean)},
        // Every frame window is frameless; the attribute is checked, nothing more.
        {u"frameStyle", [](KivLayoutNode&, QStringView, QStringView value) { return value == u"FrameLess"; }},
        // Window effects the stand-in does not draw; checked and kept as properties of the widget.
        {u"animateInOut", &checkedEffect},
        {u"dropShadow", &checkedEffect},
    };
    return s_readers;
}

// Reads one document, once. m_error keeps the first failure and also serves as the sign that
// reading failed.
class Parser
{
public:
    // The path is not opened here; it serves the messages and gives the folder for relative font
    // files.
    Parser(const QString& path, QXmlStreamReader& xml)
        : m_path(path)
        , m_folder(QFileInfo(path).path())
        , m_xml(xml)
    {
    }

    std::shared_ptr<const KivLayoutDocument> run(QString* error)
    {
        auto document = std::make_shared<KivLayoutDocument>();
        document->path = m_path;
        // The missing-window message is given only after an otherwise good read. When readRoot()
        // answers false, an error is already stored.
        if (readRoot(*document) && document->windows.empty())
            fail(QStringLiteral("the layout holds no KivFrameWindow"));
        if (!m_error.isEmpty()) {
            *error = m_error;
            return nullptr;
        }
        return document;
    }

private:
    bool readRoot(KivLayoutDocument& document)
    {
        if (!nextStartElement())
            return false;
        if (m_xml.name() != kRoot)
            return fail(QStringLiteral("the root element must be %1, not %2").arg(kRoot, m_xml.name().toString()));
        // The root has only windows as children, and readElement() consumes a window up to its end
        // tag, so the next turn starts at its sibling.
        while (nextChildStartElement()) {
            if (m_xml.name() != kFrameWindow)
                return fail(
                    QStringLiteral("only KivFrameWindow may stand at the top, not %1").arg(m_xml.name().toString()));
            KivLayoutNode window;
            if (!readElement(window))
                return false;
            document.windows.push_back(std::move(window));
        }
        return m_error.isEmpty() && !failedOnXml();
    }

    // Reads the element at the reader's position, its attributes and its children.
    bool readElement(KivLayoutNode& node, int depth = 1)
    {
        // Limits the recursion here and in the builder, which goes just as deep. A window is level
        // 1, so level 64 is still read and level 65 is refused.
        if (depth > kMaxDepth)
            return fail(QStringLiteral("elements nest deeper than %1 levels").arg(kMaxDepth));
        node.className = m_xml.name().toString();
        // Kept for messages given after parsing, when the reader's position no longer helps.
        node.line = m_xml.lineNumber();
        node.column = m_xml.columnNumber();
        // Attributes belong to the reader's current start tag, so they are read before the loop
        // below moves the reader on.
        for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
            if (!readAttribute(node, attribute.name(), attribute.value()))
                return false;
        }
        while (nextChildStartElement()) {
            const QString className = m_xml.name().toString();
            // Tested before the factory table so that a nested window gets a message of its own.
            if (className == kFrameWindow)
                return fail(QStringLiteral("a KivFrameWindow cannot stand inside another element"));
            // The table is asked before the element is read, so an unknown class is reported at
            // its own tag and not at something inside it.
            if (!KivWidgetFactory::Handlers().contains(className))
                return fail(QStringLiteral("unknown element %1").arg(className));
            KivLayoutNode child;
            if (!readElement(child, depth + 1))
                return false;
            // Children are added in document order, which is also the order in which the builder
            // creates them and adds them to a layout.
            node.children.push_back(std::move(child));
        }
        // The loop also ends on broken or cut-off XML, so the end of the children alone does not
        // prove success.
        return m_error.isEmpty() && !failedOnXml();
    }

    bool readAttribute(KivLayoutNode& node, QStringView name, QStringView value)
    {
        // Handled outside the table because it needs m_folder, which the table's readers cannot
        // reach.
        if (name == u"font")
            return readFont(node, value);
        const auto reader = attributeReaders().constFind(name);
        if (reader == attributeReaders().constEnd()) {
            // An unknown name is no error, as a custom class may declare it. A misspelt attribute
            // therefore also passes and becomes a property.
            node.properties.append({name.toLatin1(), value.toString()});
            return true;
        }
        if (!reader.value()(node, name, value))
            return fail(QStringLiteral("bad value \"%1\" for %2").arg(value.toString(), name.toString()));
        return true;
    }

    // "fonts.xml|GeorgiaFont": a font file, relative to the layout's folder, and a name in it.
    bool readFont(KivLayoutNode& node, QStringView value)
    {
        const QList<QStringView> parts = value.split(QLatin1Char('|'));
        // Exactly two parts, neither of them blank.
        if (parts.size() != 2 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty())
            return fail(QStringLiteral("bad value \"%1\" for font").arg(value.toString()));
        QString file = parts[0].trimmed().toString();
        // For a layout at "cards/a.xml", the value "fonts.xml|Title" looks for "cards/fonts.xml".
        // An absolute path is used as written.
        if (QFileInfo(file).isRelative())
            file = m_folder + QLatin1Char('/') + file;
        QFont font;
        QString fontError;
        if (!KivFontCatalog::font(file, parts[1].trimmed().toString(), &font, &fontError))
            return fail(QStringLiteral("font %1: %2").arg(value.toString(), fontError));
        node.font = font;
        return true;
    }

    bool nextStartElement()
    {
        // Skips whatever comes before the root, such as the XML declaration and comments.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
        }
        // An XML error takes precedence; the layout counts as empty only if the reader ended
        // without one.
        if (!failedOnXml())
            fail(QStringLiteral("the layout is empty"));
        return false;
    }

    // Moves to the next child element of the current element; false at its end.
    bool nextChildStartElement()
    {
        // Text and comments between elements are skipped. The previous child must have been read
        // to its end tag, or that tag would be taken for the end of the current element.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
        }
        // Reached at the end of input or on an XML error; callers tell this from a normal end with
        // failedOnXml().
        return false;
    }

    bool failedOnXml()
    {
        if (!m_xml.hasError())
            return false;
        // An earlier message is kept, but the answer is still true, so callers stop either way.
        if (m_error.isEmpty())
            m_error = KivLayoutParser::located(m_path, m_xml.lineNumber(), m_xml.columnNumber(), m_xml.errorString());
        return true;
    }

    bool fail(const QString& what)
    {
        // The first failure wins, because later ones may only follow from it. The result is false
        // in both cases, so callers can write "return fail(...)".
        if (m_error.isEmpty())
            m_error = KivLayoutParser::located(m_path, m_xml.lineNumber(), m_xml.columnNumber(), what);
        return false;
    }

    QString m_path;
    QString m_folder;
    // A reference, because parse() goes on using the same reader after run() has returned.
    QXmlStreamReader& m_xml;
    QString m_error;
};

} // namespace

std::shared_ptr<const KivLayoutDocument> KivLayoutParser::parse(const QString& path, QString* error)
{
    QFile file(path);
    // A file that cannot be opened has no position, so 0:0 keeps the message in the usual form.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1:0:0: cannot open the layout: %2").arg(path, file.errorString());
        return nullptr;
    }
    return parse(file, path, error);
}

std::shared_ptr<const KivLayoutDocument> KivLayoutParser::parse(QIODevice& layout, const QString& path, QString* error)
{
    QXmlStreamReader xml(&layout);
    std::shared_ptr<const KivLayoutDocument> document = Parser(path, xml).run(error);
    if (!document)
        return nullptr;
    // Anything after the root element, including malformed text, is an error too.
    while (!xml.atEnd())
        xml.readNext();
    // run() would already have failed on an error within the root, so one found here lies after
    // it. The finished document is then dropped.
    if (xml.hasError()) {
        *error = located(path, xml.lineNumber(), xml.columnNumber(), xml.errorString());
        return nullptr;
    }
    return document;
}

// Used by the parser and the builder, so both stages report in one form, such as "card.xml:12:8:
// unknown element Foo".
QString KivLayoutParser::located(const QString& path, qint64 line, qint64 column, const QString& what)
{
    // One multi-argument arg(): a chained one would re-substitute a "%2" inside the path.
    return QStringLiteral("%1:%2:%3: %4").arg(path, QString::number(line), QString::number(column), what);
}
