#pragma once

// The component's log stream. Every diagnostic line is written as
//
//     GLOG(1, "Class::operation") << "text " << uid << ...;
//
// with the level (1 for most lines, 2 where a line is a warning) and the tag "class
// name, two colons, operation name". The line is delivered to the base library's log
// sink when the statement ends. A line of another module name:
//
//     GLOG_MODULE("OtherModule", 1, "Class::operation") << ...;
//
// Appendable: narrow text (const char*, with or without a length, std::string,
// QByteArray) read in the locale's encoding; QString, char16_t and wchar_t text;
// 32- and 64-bit integers in decimal; bool as "true"/"false".

#include "globaldef.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class LogStream
{
public:
    static constexpr std::uint32_t kInlineSize = 512;

    LogStream(const char* module, std::uint16_t level, const char* file, std::uint16_t line, const char* tag);
    ~LogStream();
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

    LogStream& append(const char* text, std::size_t bytes);
    // Here, so that a literal's length is counted when the statement is compiled.
    LogStream& operator<<(const char* text) { return text ? append(text, std::strlen(text)) : *this; }
    LogStream& operator<<(const std::string& text);
    LogStream& operator<<(const QByteArray& text);
    LogStream& operator<<(const QString& text);
    LogStream& operator<<(QStringView text);
    LogStream& operator<<(const char16_t* text);
    LogStream& operator<<(const wchar_t* text);
    LogStream& operator<<(const std::wstring& text);
    LogStream& operator<<(std::uint32_t value);
    LogStream& operator<<(std::int32_t value);
    LogStream& operator<<(unsigned long value);
    LogStream& operator<<(unsigned long long value);
    LogStream& operator<<(long value);
    LogStream& operator<<(long long value);
    LogStream& operator<<(bool value);
    // The host's 32-bit boolean: "true" only for exactly 1.
    LogStream& appendBool(int value);

    // The line so far (white-box tests).
    const char16_t* text() const { return m_text; }
    std::uint32_t length() const { return m_length; }
    std::uint32_t capacity() const { return m_capacity; }

    // The loaded library's file name, without its folder.
    static const char* libraryFileName();

private:
    bool reserve(std::uint32_t count);
    void appendUtf16(const char16_t* text, std::size_t count);
    // A number takes at most 21 characters (a sign and 20 digits); it is copied into the
    // line kNumberCopy units at a time.
    static constexpr std::uint32_t kNumberCopy = 24;
    template <class Integer>
    LogStream& appendNumber(Integer value);

    char16_t m_inline[kInlineSize];
    char16_t* m_text = m_inline;
    std::uint32_t m_length = 0;
    std::uint32_t m_capacity = kInlineSize - 1;
    const char* m_module;
    std::uint16_t m_level;
    const char* m_file;
    std::uint16_t m_line;
    const char* m_tag;
    bool m_enabled;
};

#define GLOG_MODULE(module, level, tag) LogStream((module), (level), __FILE__, __LINE__, (tag))
#define GLOG(level, tag) GLOG_MODULE(kLogModule, (level), (tag))
