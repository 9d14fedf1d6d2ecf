#include "logstream.h"

#include "ktbase/logsink.h"

#include <dlfcn.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>

namespace {

// Read once at load: the path of the library that holds this object.
char s_libraryPath[512];
const char* s_libraryFileName = "";

// Linux has no module handles: dladdr finds the loaded file that contains an
// address of this library, and '/' is the separator the name is cut after.
void findLibraryFileName()
{
    Dl_info info{};
    if (dladdr(static_cast<const void*>(&s_libraryPath), &info) == 0 || !info.dli_fname)
        return;
    std::snprintf(s_libraryPath, sizeof s_libraryPath, "%s", info.dli_fname);
    const char* slash = std::strrchr(s_libraryPath, '/');
    s_libraryFileName = slash ? slash + 1 : s_libraryPath;
}

const bool s_libraryFileNameRead = (findLibraryFileName(), true);

#if defined(__SSE2__)
// Sixteen bytes widened to UTF-16; what was read is or-ed into seen for the ASCII test.
inline void widen16(char16_t* out, const char* in, __m128i& seen)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    seen = _mm_or_si128(seen, bytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
}

// Eight bytes (loaded into the low half) widened to UTF-16.
inline void widen8(char16_t* out, const char* in, __m128i& seen)
{
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    seen = _mm_or_si128(seen, bytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
}
#endif

// Widens count bytes of in to UTF-16 at out and answers whether all were ASCII (if not,
// out holds garbage the caller writes over). Most of a line is literal text: sixteen
// bytes a step where SSE2 is there (every x86-64), the last step overlapping the one
// before rather than finishing byte by byte; a piece of 8 to 15 bytes takes two
// overlapping 8-byte steps.
bool widenAscii(char16_t* out, const char* in, std::size_t count)
{
#if defined(__SSE2__)
    __m128i seen = _mm_setzero_si128();
    if (count >= 16) {
        for (std::size_t i = 0; i + 16 < count; i += 16)
            widen16(out + i, in + i, seen);
        widen16(out + count - 16, in + count - 16, seen);
        return _mm_movemask_epi8(seen) == 0;
    }
    if (count >= 8) {
        widen8(out, in, seen);
        widen8(out + count - 8, in + count - 8, seen);
        return _mm_movemask_epi8(seen) == 0;
    }
#endif
    unsigned char seenByte = 0;
    for (std::size_t i = 0; i < count; ++i) {
        seenByte |= static_cast<unsigned char>(in[i]);
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(in[i]));
    }
    return seenByte < 0x80;
}

// "00" to "99" as UTF-16 pairs: numbers are written two digits a step.
struct DigitPairs
{
    char16_t units[200];
    constexpr DigitPairs()
        : units()
    {
        for (int i = 0; i < 100; ++i) {
            units[2 * i] = static_cast<char16_t>(u'0' + i / 10);
            units[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// Writes value in decimal so that it ends at end; answers its first character.
char16_t* writeDecimal(char16_t* end, std::uint64_t value)
{
    while (value >= 100) {
        const std::uint64_t pair = value % 100;
        value /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs.units + 2 * pair, 2 * sizeof(char16_t));
    }
    if (value >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs.units + 2 * value, 2 * sizeof(char16_t));
    } else {
        *--end = static_cast<char16_t>(u'0' + value);
    }
    return end;
}

} // namespace

LogStream::LogStream(const char* module, std::uint16_t level, const char* file, std::uint16_t line, const char* tag)
    : m_module(module)
    , m_level(level)
    , m_file(file)
    , m_line(line)
    , m_tag(tag)
    , m_enabled(IsLogLevelEnabled(level))
{
    m_inline[0] = 0;
}

LogStream::~LogStream()
{
    DoLog2(m_level, m_module, m_file, m_line, m_tag, m_text, libraryFileName());
    if (m_text != m_inline)
        delete[] m_text;
}

const char* LogStream::libraryFileName()
{
    return s_libraryFileNameRead ? s_libraryFileName : "";
}

bool LogStream::reserve(std::uint32_t count)
{
    const std::uint64_t needed = std::uint64_t(m_length) + count;
    if (needed <= m_capacity)
        return true;
    std::uint64_t size = std::uint64_t(kInlineSize) * 2;
    while (size < needed + 1)
        size *= 2;
    if (size > UINT32_MAX)
        return false;
    auto* grown = new (std::nothrow) char16_t[size];
    if (!grown)
        return false;
    std::memcpy(grown, m_text, (m_length + 1) * sizeof(char16_t));
    if (m_text != m_inline)
        delete[] m_text;
    m_text = grown;
    m_capacity = static_cast<std::uint32_t>(size - 1);
    return true;
}

void LogStream::appendUtf16(const char16_t* text, std::size_t count)
{
    if (!m_enabled || count == 0 || count > UINT32_MAX || !reserve(static_cast<std::uint32_t>(count)))
        return;
    std::memcpy(m_text + m_length, text, count * sizeof(char16_t));
    m_length += static_cast<std::uint32_t>(count);
    m_text[m_length] = 0;
}

LogStream& LogStream::append(const char* text, std::size_t bytes)
{
    if (!m_enabled || !text || bytes == 0)
        return *this;
    // ASCII reads alike in every code page: widened in place, without a conversion.
    if (bytes <= m_capacity - m_length || (bytes <= UINT32_MAX && reserve(static_cast<std::uint32_t>(bytes)))) {
        if (widenAscii(m_text + m_length, text, bytes)) {
            m_length += static_cast<std::uint32_t>(bytes);
            m_text[m_length] = 0;
            return *this;
        }
        m_text[m_length] = 0; // not ASCII after all: the terminator goes back
    }
    // The host's ANSI code page becomes the locale's encoding (UTF-8 here).
    const QString converted = QString::fromLocal8Bit(text, static_cast<qsizetype>(bytes));
    appendUtf16(reinterpret_cast<const char16_t*>(converted.utf16()), static_cast<std::size_t>(converted.size()));
    return *this;
}

LogStream& LogStream::operator<<(const std::string& text)
{
    return append(text.data(), text.size());
}

LogStream& LogStream::operator<<(const QByteArray& text)
{
    return append(text.constData(), static_cast<std::size_t>(text.size()));
}

LogStream& LogStream::operator<<(const QString& text)
{
    return *this << QStringView(text);
}

LogStream& LogStream::operator<<(QStringView text)
{
    appendUtf16(text.utf16(), static_cast<std::size_t>(text.size()));
    return *this;
}

LogStream& LogStream::operator<<(const char16_t* text)
{
    if (text)
        appendUtf16(text, std::char_traits<char16_t>::length(text));
    return *this;
}

// wchar_t is UTF-32 on Linux; the line stays UTF-16.
LogStream& LogStream::operator<<(const wchar_t* text)
{
    if (text && m_enabled)
        *this << QString::fromWCharArray(text, static_cast<qsizetype>(std::wcslen(text)));
    return *this;
}

LogStream& LogStream::operator<<(const std::wstring& text)
{
    if (m_enabled)
        *this << QString::fromStdWString(text);
    return *this;
}

template <class Integer>
LogStream& LogStream::appendNumber(Integer value)
{
    if (!m_enabled)
        return *this;
    // Decimal, as "%u", "%d" and the 64-bit forms print it; every value fits.
    using Unsigned = std::make_unsigned_t<Integer>;
    bool negative = false;
    Unsigned magnitude = Unsigned(value);
    if constexpr (std::is_signed_v<Integer>) {
        negative = value < 0;
        if (negative)
            magnitude = Unsigned(0) - magnitude;
    }
    // Written from the last digit into a buffer from which a fixed kNumberCopy units can
    // always be read, and copied by that fixed size where the line has the room (a few
    // vector moves rather than a call); the units past the number are written over.
    char16_t digits[2 * kNumberCopy];
    char16_t* const end = digits + kNumberCopy;
    char16_t* first = writeDecimal(end, magnitude);
    if (negative)
        *--first = u'-';
    const auto count = static_cast<std::uint32_t>(end - first);
    if (m_capacity - m_length < kNumberCopy) {
        appendUtf16(first, count);
        return *this;
    }
    std::memcpy(m_text + m_length, first, kNumberCopy * sizeof(char16_t));
    m_length += count;
    m_text[m_length] = 0;
    return *this;
}

LogStream& LogStream::operator<<(std::uint32_t value)
{
    return appendNumber(value);
}

LogStream& LogStream::operator<<(std::int32_t value)
{
    return appendNumber(value);
}

// The host's "%I64u" is the standard 64-bit unsigned conversion here.
LogStream& LogStream::operator<<(unsigned long value)
{
    return appendNumber(value);
}

LogStream& LogStream::operator<<(unsigned long long value)
{
    return appendNumber(value);
}

LogStream& LogStream::operator<<(long value)
{
    return appendNumber(value);
}

LogStream& LogStream::operator<<(long long value)
{
    return appendNumber(value);
}

LogStream& LogStream::operator<<(bool value)
{
    return appendBool(value ? 1 : 0);
}

LogStream& LogStream::appendBool(int value)
{
    return *this << (value == 1 ? "true" : "false");
}
