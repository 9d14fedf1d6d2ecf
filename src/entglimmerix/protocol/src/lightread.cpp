/*
 * Looks up one key in a packed property blob and reads its text as a number, without building a
 * map or copying the value. readPluginExtentLevel joins the two steps: findPluginExtentValue
 * yields a view into the caller's blob, and atoiBytes parses it in place. A malformed blob gives
 * false and level 0 rather than an exception.
 */
#include "protocol/lightread.h"

#include <climits>

namespace sox {

namespace {

std::uint32_t readLE16(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

} // namespace

bool findPluginExtentValue(const char* blob, std::size_t size, std::uint16_t key, std::string_view& value) noexcept
{
    // Walks the same layout PluginExtentProps::unmarshal reads: count, then (u16 key,
    // varstr value) entries; bytes after the last entry are ignored.
    const auto* p = reinterpret_cast<const unsigned char*>(blob);
    if (size < 4)
        return false;
    std::uint32_t count = readLE16(p) | readLE16(p + 2) << 16;
    std::size_t remaining = size - 4;
    p += 4;
    bool found = false;
    std::string_view latest;
    // Each entry takes at least 4 bytes, so an overstated count runs out of data and ends in
    // false. The walk goes on after a match, since a later duplicate wins and a broken later entry
    // rejects the whole blob.
    for (; count > 0; --count) {
        if (remaining < 4)
            return false;
        const std::uint32_t entryKey = readLE16(p);
        const std::size_t length = readLE16(p + 2);
        p += 4;
        remaining -= 4;
        if (remaining < length)
            return false;
        if (entryKey == key) {
            latest = std::string_view(reinterpret_cast<const char*>(p), length);
            found = true;
        }
        p += length;
        remaining -= length;
    }
    if (found)
        value = latest;
    return found;
}

int atoiBytes(std::string_view text) noexcept
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate the magnitude, saturating at the long range as strtol does.
    const unsigned long limit =
        negative ? static_cast<unsigned long>(LONG_MAX) + 1ul : static_cast<unsigned long>(LONG_MAX);
    unsigned long magnitude = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tested before multiplying, so the sum cannot wrap. With a 32-bit long, 2147483648
        // arrives here as 214748364 and digit 8; the bound is 214748363, so the result sticks at
        // 2147483647.
        if (magnitude > (limit - digit) / 10)
            magnitude = limit;
        else
            magnitude = magnitude * 10 + digit;
    }
    // The magnitude of LONG_MIN does not fit in a long, so that value is picked directly instead
    // of negated.
    const long value =
        negative ? (magnitude == limit ? LONG_MIN : -static_cast<long>(magnitude)) : static_cast<long>(magnitude);
    return static_cast<int>(value); // narrowing keeps the low bits, as atoi's int cast does
}

bool readPluginExtentLevel(const char* blob, std::size_t size, std::uint16_t key, int& level) noexcept
{
    std::string_view value;
    if (!findPluginExtentValue(blob, size, key, value)) {
        level = 0;
        return false;
    }
    level = atoiBytes(value);
    return true;
}

} // namespace sox
