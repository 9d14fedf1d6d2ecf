#pragma once

#include <QByteArray>

#include <string>
#include <type_traits>

namespace glimmerix {

// Decimal text as a number of type Number (quint32 or qint64); anything that is no such
// number reads as 0. Text is a QString, a QByteArray or a std::string of bytes; each keeps
// its own type's reading rules, so this is a template.
template <typename Number, typename Text>
Number decimalOrZero(const Text& text)
{
    static_assert(std::is_same_v<Number, quint32> || std::is_same_v<Number, qint64>, "quint32 or qint64");
    if constexpr (std::is_same_v<Text, std::string>) {
        return decimalOrZero<Number>(QByteArray::fromStdString(text));
    } else {
        bool ok = false;
        Number value = 0;
        if constexpr (std::is_same_v<Number, quint32>)
            value = text.toUInt(&ok, 10);
        else
            value = text.toLongLong(&ok, 10);
        return ok ? value : 0;
    }
}

} // namespace glimmerix
