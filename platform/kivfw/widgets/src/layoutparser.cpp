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

namespace {

const QLatin1String kRoot("xmlui");
const QLatin1String kFrameWindow("KivFrameWindow");
// Elements read (and later built) one inside another; the card's deepest is 6.
constexpr int kMaxDepth = 64;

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
    std::optional<QVector<qreal>> values = numbers(text, 4);
    if (!values)
        values = numbers(text, 3);
    if (!values)
        return std::nullopt;
    for (qreal value : *values) {
        if (value < 0 || value > 255)
            return std::nullopt;
    }
    const QVector<qreal>& v = *values;
    return QColor(int(v[0]), int(v[1]), int(v[2]), v.size() == 4 ? int(v[3]) : 255);
}

std::optional<bool> boolean(QStringView text)
{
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

class Parser
{
public:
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
        if (depth > kMaxDepth)
            return fail(QStringLiteral("elements nest deeper than %1 levels").arg(kMaxDepth));
        node.className = m_xml.name().toString();
        node.line = m_xml.lineNumber();
        node.column = m_xml.columnNumber();
        for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
            if (!readAttribute(node, attribute.name(), attribute.value()))
                return false;
        }
        while (nextChildStartElement()) {
            const QString className = m_xml.name().toString();
            if (className == kFrameWindow)
                return fail(QStringLiteral("a KivFrameWindow cannot stand inside another element"));
            if (!KivWidgetFactory::Handlers().contains(className))
                return fail(QStringLiteral("unknown element %1").arg(className));
            KivLayoutNode child;
            if (!readElement(child, depth + 1))
                return false;
            node.children.push_back(std::move(child));
        }
        return m_error.isEmpty() && !failedOnXml();
    }

    bool readAttribute(KivLayoutNode& node, QStringView name, QStringView value)
    {
        const auto bad = [&]() {
            return fail(QStringLiteral("bad value \"%1\" for %2").arg(value.toString(), name.toString()));
        };
        if (name == QLatin1String("objectName")) {
            node.objectName = value.toString();
        } else if (name == QLatin1String("fixSize")) {
            const auto v = numbers(value, 2);
            if (!v || (*v)[0] < 0 || (*v)[1] < 0)
                return bad();
            node.fixSize = QSizeF((*v)[0], (*v)[1]);
        } else if (name == QLatin1String("fixWidth") || name == QLatin1String("fixHeight")) {
            const auto v = numbers(value, 1);
            if (!v || (*v)[0] < 0)
                return bad();
            (name == QLatin1String("fixWidth") ? node.fixWidth : node.fixHeight) = (*v)[0];
        } else if (name == QLatin1String("layout")) {
            if (value == QLatin1String("VBox"))
                node.layout = KivLayoutNode::Layout::VBox;
            else if (value == QLatin1String("HBox"))
                node.layout = KivLayoutNode::Layout::HBox;
            else if (value == QLatin1String("Anchor"))
                node.layout = KivLayoutNode::Layout::Anchor;
            else
                return bad();
        } else if (name == QLatin1String("anchor")) {
            node.anchor = KivAnchor::parse(value.toString());
            if (!node.anchor)
                return bad();
        } else if (name == QLatin1String("margins")) {
            const auto v = numbers(value, 4);
            if (!v)
                return bad();
            node.margins = QMarginsF((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
        } else if (name == QLatin1String("spacing")) {
            const auto v = numbers(value, 1);
            if (!v)
                return bad();
            node.spacing = (*v)[0];
        } else if (name == QLatin1String("imagePath")) {
            node.imagePath = value.toString();
        } else if (name == QLatin1String("backgroundImage")) {
            node.backgroundImage = value.toString();
        } else if (name == QLatin1String("backgroundColor") || name == QLatin1String("textColor")
                   || name == QLatin1String("hoverColor")) {
            const auto c = color(value);
            if (!c)
                return bad();
            if (name == QLatin1String("backgroundColor"))
                node.backgroundColor = c;
            else if (name == QLatin1String("textColor"))
                node.textColor = c;
            else
                node.hoverColor = c;
        } else if (name == QLatin1String("text")) {
            node.text = value.toString();
        } else if (name == QLatin1String("toolTip")) {
            node.toolTip = value.toString();
        } else if (name == QLatin1String("link")) {
            node.link = value.toString();
        } else if (name == QLatin1String("fontSize")) {
            bool ok = false;
            const int size = value.toInt(&ok);
            if (!ok || size <= 0)
                return bad();
            node.fontSize = size;
        } else if (name == QLatin1String("alignment")) {
            node.alignment = alignment(value);
            if (!node.alignment)
                return bad();
        } else if (name == QLatin1String("font")) {
            return readFont(node, value);
        } else if (name == QLatin1String("colorizePolicy")) {
            if (value == QLatin1String("UnColorableFlag"))
                node.unColorable = true;
            else if (value == QLatin1String("ColorableFlag"))
                node.unColorable = false;
            else
                return bad();
        } else if (name == QLatin1String("frameStyle")) {
            // Every frame window is frameless; the attribute is checked, nothing more.
            if (value != QLatin1String("FrameLess"))
                return bad();
        } else if (name == QLatin1String("frameType")) {
            const int type = KivTheme::frameTypeFromName(value.toString());
            if (type < 0)
                return bad();
            node.frameType = type;
        } else if (name == QLatin1String("dragPolicy")) {
            if (value == QLatin1String("DragWindow"))
                node.dragPolicy = KivWidget::DragWindow;
            else if (value == QLatin1String("NotDragWindow"))
                node.dragPolicy = KivWidget::NotDragWindow;
            else
                return bad();
        } else if (name == QLatin1String("z")) {
            const auto v = numbers(value, 1);
            if (!v)
                return bad();
            node.z = (*v)[0];
        } else if (name == QLatin1String("acceptHover") || name == QLatin1String("acceptClick")
                   || name == QLatin1String("handHover") || name == QLatin1String("visible")) {
            const auto flag = boolean(value);
            if (!flag)
                return bad();
            if (name == QLatin1String("acceptHover"))
                node.acceptHover = flag;
            else if (name == QLatin1String("acceptClick"))
                node.acceptClick = flag;
            else if (name == QLatin1String("handHover"))
                node.handHover = flag;
            else
                node.visible = flag;
        } else if (name == QLatin1String("animateInOut") || name == QLatin1String("dropShadow")) {
            // Window effects the stand-in does not draw; kept as properties of the widget.
            const auto flag = boolean(value);
            if (!flag)
                return bad();
            node.properties.append({name.toLatin1(), value.toString()});
        } else {
            node.properties.append({name.toLatin1(), value.toString()});
        }
        return true;
    }

    // "fonts.xml|GeorgiaFont": a font file, relative to the layout's folder, and a name in it.
    bool readFont(KivLayoutNode& node, QStringView value)
    {
        const QList<QStringView> parts = value.split(QLatin1Char('|'));
        if (parts.size() != 2 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty())
            return fail(QStringLiteral("bad value \"%1\" for font").arg(value.toString()));
        QString file = parts[0].trimmed().toString();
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
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
        }
        if (!failedOnXml())
            fail(QStringLiteral("the layout is empty"));
        return false;
    }

    // Moves to the next child element of the current element; false at its end.
    bool nextChildStartElement()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
        }
        return false;
    }

    bool failedOnXml()
    {
        if (!m_xml.hasError())
            return false;
        if (m_error.isEmpty())
            m_error = KivLayoutParser::located(m_path, m_xml.lineNumber(), m_xml.columnNumber(), m_xml.errorString());
        return true;
    }

    bool fail(const QString& what)
    {
        if (m_error.isEmpty())
            m_error = KivLayoutParser::located(m_path, m_xml.lineNumber(), m_xml.columnNumber(), what);
        return false;
    }

    QString m_path;
    QString m_folder;
    QXmlStreamReader& m_xml;
    QString m_error;
};

} // namespace

std::shared_ptr<const KivLayoutDocument> KivLayoutParser::parse(const QString& path, QString* error)
{
    QFile file(path);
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
    if (xml.hasError()) {
        *error = located(path, xml.lineNumber(), xml.columnNumber(), xml.errorString());
        return nullptr;
    }
    return document;
}

QString KivLayoutParser::located(const QString& path, qint64 line, qint64 column, const QString& what)
{
    // One multi-argument arg(): a chained one would re-substitute a "%2" inside the path.
    return QStringLiteral("%1:%2:%3: %4").arg(path, QString::number(line), QString::number(column), what);
}
