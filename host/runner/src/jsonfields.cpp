/*
 * Converts user ids and 32-bit numbers to and from JSON and reads required members of a step.
 * toUid does the parsing, toU32 narrows its result, and the require functions add the error text.
 * They write *out only on success and *error only on failure.
 */
#include "jsonfields.h"

#include <algorithm>
#include <cmath>

namespace jsonfields {

namespace {

constexpr double kExactDoubleLimit = 9007199254740992.0; // 2^53

} // namespace

std::optional<UID_T> toUid(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Negative numbers and fractions are refused rather than rounded.
        if (d < 0 || d > kExactDoubleLimit || std::floor(d) != d)
            return std::nullopt;
        return static_cast<UID_T>(d);
    }
    if (value.isString()) {
        bool ok = false;
        // Text that is signed negative, not decimal or past 64 bits leaves ok false.
        const qulonglong parsed = value.toString().toULongLong(&ok, 10);
        if (ok)
            return static_cast<UID_T>(parsed);
    }
    return std::nullopt;
}

QJsonValue fromUid(UID_T uid)
{
    // 2^53 + 1 becomes 2^53 as a double, so the strict comparison sends both as text.
    if (static_cast<double>(uid) < kExactDoubleLimit)
        return QJsonValue(static_cast<double>(uid));
    return QJsonValue(QString::number(uid));
}

QJsonArray fromUids(const QSet<UID_T>& uids)
{
    // A QSet has no dependable order; sorting makes equal sets give equal arrays.
    QList<UID_T> sorted(uids.cbegin(), uids.cend());
    std::sort(sorted.begin(), sorted.end());
    QJsonArray array;
    for (UID_T uid : sorted)
        array.append(fromUid(uid));
    return array;
}

std::optional<std::uint32_t> toU32(const QJsonValue& value)
{
    const auto wide = toUid(value);
    // 4294967295 passes and 4294967296 does not; decimal text works here too.
    if (!wide || *wide > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(*wide);
}

bool requireUid(const QJsonObject& step, const char* name, UID_T* out, QString* error)
{
    const auto uid = toUid(step.value(QLatin1String(name)));
    if (!uid) {
        *error = QStringLiteral("%1: expected a user id (a whole number or decimal text)").arg(QLatin1String(name));
        return false;
    }
    *out = *uid;
    return true;
}

bool requireU32(const QJsonObject& step, const char* name, std::uint32_t* out, QString* error)
{
    const auto value = toU32(step.value(QLatin1String(name)));
    if (!value) {
        *error = QStringLiteral("%1: expected an unsigned 32-bit number").arg(QLatin1String(name));
        return false;
    }
    *out = *value;
    return true;
}

bool requireString(const QJsonObject& step, const char* name, QString* out, QString* error)
{
    const QJsonValue value = step.value(QLatin1String(name));
    if (!value.isString()) {
        *error = QStringLiteral("%1: expected a text").arg(QLatin1String(name));
        return false;
    }
    *out = value.toString();
    return true;
}

} // namespace jsonfields
