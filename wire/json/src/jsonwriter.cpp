/*
 * Builds JSON text by appending to one string as the calls arrive, placing the commas itself.
 * m_hasItems holds one flag per open object or array, and m_afterKey says that the next value
 * completes a member; beforeValue consults both. The caller has to match each begin with its end
 * and follow each key with one value.
 */
#include "jsonwriter.h"

#include "glimmerixwire/wirejson.h"

#include <QStringDecoder>

namespace glimmerix::wire {

bool isValidUtf8(std::string_view raw)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The decoder's result is lazy: turning it into a QString is what runs the decoding, so
    // hasError has to come after this line. Being stateless, the decoder also counts a sequence
    // cut off at the end as an error.
    const QString decoded = decoder.decode(QByteArrayView(raw.data(), qsizetype(raw.size())));
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

void JsonWriter::beforeValue()
{
    // No comma between a key and its value; the name itself already passed through here and got
    // one if needed.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasItems.empty()) {
        if (m_hasItems.back())
            m_out.push_back(',');
        m_hasItems.back() = true;
    }
}

JsonWriter& JsonWriter::beginObject()
{
    beforeValue();
    m_out.push_back('{');
    m_hasItems.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    m_out.push_back('}');
    // The enclosing level's flag was set when this object began, so a following sibling gets its
    // comma.
    m_hasItems.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    beforeValue();
    m_out.push_back('[');
    m_hasItems.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    m_out.push_back(']');
    m_hasItems.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    // text escapes the name and places the comma. m_afterKey is raised only afterwards, or text
    // would use it up.
    text(name);
    m_out.push_back(':');
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::number(std::uint64_t v)
{
    beforeValue();
    m_out += std::to_string(v);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool v)
{
    beforeValue();
    m_out += v ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::text(std::string_view utf8)
{
    beforeValue();
    static const char digits[] = "0123456789abcdef";
    m_out.push_back('"');
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        case '\b':
            m_out += "\\b";
            break;
        case '\f':
            m_out += "\\f";
            break;
        default:
            if (u < 0x20) {
                m_out += "\\u00";
                m_out.push_back(digits[u >> 4]);
                m_out.push_back(digits[u & 0xF]);
            } else {
                m_out.push_back(c);
            }
        }
    }
    m_out.push_back('"');
    return *this;
}

JsonWriter& JsonWriter::bytes(std::string_view raw)
{
    if (isValidUtf8(raw))
        return text(raw);
    return beginObject().key("hex").text(toHex(raw)).endObject();
}

} // namespace glimmerix::wire
