/*
 * Reads JSON in two ways. KTJsonDocument has Qt check the text, then OrderedWalk goes over the
 * same text once and builds a tree of nodes, which KTJsonObject handles point into while sharing
 * ownership of the root. KTJsonRW keeps Qt's own object and looks members up by key. The walk
 * reports no errors, so it must run only after Qt has accepted the text.
 */
#include "ktutility/ktjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <vector>

namespace KtJsonDetail {

struct Node
{
    QString name;
    // A scalar's text. The root's is the whole document, which every object and array
    // refers to by position: a copy of each one's text would cost the document's size
    // once per level of nesting.
    QString value;
    // Where an object's or array's text lies in the root's value, in UTF-16 units; both stay 0 for
    // scalars.
    qsizetype textStart = 0;
    qsizetype textLength = 0;
    json_value_type type = json_invalid;
    // Filled before the tree is shared and const from then on, so that pointers to the elements
    // stay valid.
    std::vector<Node> children;
};

namespace {

// Qt's parser decides what is valid JSON, but its objects keep their members sorted
// by key; this walk over text that Qt has accepted recovers the document order.
class OrderedWalk
{
public:
    explicit OrderedWalk(const QString& text)
        : m_text(text)
    {
    }

    Node root()
    {
        Node node;
        readValue(node);
        // Set last, for the whole document; the positions noted during the walk count from the
        // start of this same string.
        node.value = m_text;
        return node;
    }

private:
    // The next character that is not white space, without consuming it; a null QChar at the end of
    // the text. It does move m_pos past the white space, which some callers use it for.
    QChar peek()
    {
        skipSpace();
        return m_pos < m_text.size() ? m_text.at(m_pos) : QChar();
    }

    void skipSpace()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_pos;
        }
    }

    void readValue(Node& node)
    {
        const QChar c = peek();
        // Taken after peek(), so that the text starts at the value itself and not at the space
        // before it.
        const qsizetype start = m_pos;
        if (c == u'{' || c == u'[') {
            node.type = c == u'{' ? json_object : json_array;
            readChildren(node, c == u'{' ? u'}' : u']', c == u'{');
            node.textStart = start;
            // readChildren() has moved past the closing bracket. In {"a": [1, 2]} the array starts
            // at 6 and ends before 12, so its length is 6.
            node.textLength = m_pos - start;
        } else if (c == u'"') {
            node.type = json_string;
            node.value = readString();
        } else if (c == u't' || c == u'f' || c == u'n') {
            node.type = c == u'n' ? json_null : json_bool;
            // The first letter is enough to tell the literal, as the text is known to be valid:
            // "false" has five letters, "true" and "null" four.
            const qsizetype length = c == u'f' ? 5 : 4;
            node.value = c == u'n' ? QString() : m_text.mid(m_pos, length);
            m_pos += length;
        } else {
            node.type = json_number;
            // Copies the number without converting it, so that 1.50 or 1e3 keeps its spelling.
            while (m_pos < m_text.size() && QStringView(u"+-.eE0123456789").contains(m_text.at(m_pos)))
                ++m_pos;
            node.value = m_text.mid(start, m_pos - start);
        }
    }

    // An object's members (named) or an array's elements, up to and past closing.
    void readChildren(Node& node, char16_t closing, bool named)
    {
        ++m_pos;
        // Each round starts at a member, an element or the closing bracket, because the comma is
        // consumed at the end of the round before. An empty {} or [] ends at once.
        while (peek() != closing) {
            Node child;
            if (named) {
                child.name = readString();
                peek(); // before ':'
                ++m_pos;
            }
            readValue(child);
            node.children.push_back(std::move(child));
            if (peek() == u',')
                ++m_pos;
        }
        ++m_pos;
    }

    QString readString()
    {
        peek();
        ++m_pos; // opening quote
        QString out;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'"')
                break;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            // Consumed together with the backslash, so that an escaped quote does not end the
            // string.
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case u'b':
                out.append(u'\b');
                break;
            case u'f':
                out.append(u'\f');
                break;
            case u'n':
                out.append(u'\n');
                break;
            case u'r':
                out.append(u'\r');
                break;
            case u't':
                out.append(u'\t');
                break;
            case u'u':
                out.append(QChar(static_cast<char16_t>(m_text.mid(m_pos, 4).toUShort(nullptr, 16))));
                m_pos += 4;
                break;
            default:
                out.append(e);
                break; // \" \\ \/
            }
        }
        return out;
    }

    // A reference, so the text must outlive the walk.
    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace
} // namespace KtJsonDetail

using KtJsonDetail::Node;

KTJsonObject::KTJsonObject() = default;

KTJsonObject::KTJsonObject(std::shared_ptr<const Node> root, const Node* node)
    : m_root(std::move(root))
    , m_node(node)
{
}

bool KTJsonObject::isValid() const
{
    return m_node != nullptr;
}

QString KTJsonObject::name() const
{
    return m_node ? m_node->name : QString();
}

QString KTJsonObject::value() const
{
    if (!m_node)
        return QString();
    // Containers hold only a position, so their text is cut from the root's.
    if (m_node->type == json_object || m_node->type == json_array)
        return m_root->value.mid(m_node->textStart, m_node->textLength);
    return m_node->value;
}

json_value_type KTJsonObject::type() const
{
    return m_node ? m_node->type : json_invalid;
}

int KTJsonObject::getChildCount() const
{
    return m_node ? static_cast<int>(m_node->children.size()) : 0;
}

KTJsonObject KTJsonObject::getChildObject(int index) const
{
    if (!m_node || index < 0 || index >= getChildCount())
        return KTJsonObject();
    // The child shares the root, so it stays usable after the document is reloaded or destroyed.
    return KTJsonObject(m_root, &m_node->children[static_cast<std::size_t>(index)]);
}

bool KTJsonDocument::loadFromData(const QByteArray& utf8)
{
    return loadFromData(QString::fromUtf8(utf8));
}

bool KTJsonDocument::loadFromData(const QString& text)
{
    // Dropped first, so that a failed load leaves an empty document; handles given out earlier
    // keep the old tree.
    m_root.reset();
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || (!parsed.isObject() && !parsed.isArray()))
        return false;
    m_root = std::make_shared<const Node>(KtJsonDetail::OrderedWalk(text).root());
    return true;
}

KTJsonObject KTJsonDocument::getObject(int index) const
{
    if (!m_root || index < 0 || index >= getObjectCount())
        return KTJsonObject();
    return KTJsonObject(m_root, &m_root->children[static_cast<std::size_t>(index)]);
}

int KTJsonDocument::getObjectCount() const
{
    return m_root ? static_cast<int>(m_root->children.size()) : 0;
}

namespace {

// Leaves out untouched and answers false for null, arrays, objects and undefined values.
bool scalarText(const QJsonValue& value, QString& out)
{
    switch (value.type()) {
    case QJsonValue::String:
        out = value.toString();
        return true;
    case QJsonValue::Bool:
        out = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return true;
    case QJsonValue::Double: {
        const QVariant number = value.toVariant(); // integers stay integers
        // 17 significant digits are enough to read the same double back: 0.1 becomes
        // "0.10000000000000001", while the integer 5 stays "5".
        out = number.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17) : number.toString();
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool KTJsonRW::load(const QByteArray& utf8)
{
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(utf8, &error);
    // Empty when parsing failed or the root is an array, so members of an earlier load do not
    // linger.
    m_object = parsed.object();
    return error.error == QJsonParseError::NoError && parsed.isObject();
}

bool KTJsonRW::get(const QString& key, QString& value) const
{
    const auto found = m_object.constFind(key);
    return found != m_object.constEnd() && scalarText(found.value(), value);
}

int KTJsonRW::getarraycount(const QString& key) const
{
    const QJsonValue member = m_object.value(key);
    return member.isArray() ? static_cast<int>(member.toArray().size()) : 0;
}

bool KTJsonRW::getarray(const QString& key, int index, QString& value) const
{
    const QJsonValue member = m_object.value(key);
    // The index is checked here because QJsonArray::at() requires one in range.
    if (!member.isArray() || index < 0 || index >= member.toArray().size())
        return false;
    return scalarText(member.toArray().at(index), value);
}
