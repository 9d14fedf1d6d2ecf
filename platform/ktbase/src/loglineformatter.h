#pragma once

#include <QStringEncoder>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>

// Makes the log file's lines of a block of records (see LogRecord):
// "<local time, ms> [<level>] <module> <tag> <file>:<line> <text> (<library>)", the text
// converted once, UTF-16 to UTF-8. Used by one thread at a time: the log file's writer
// thread, or after it has ended the thread that logs.
class LogLineFormatter
{
public:
    // Appends the lines of the records in [records, records + used).
    void formatBlock(const char* records, std::size_t used);
    const char* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_used; }
    // Empties the lines once written, keeping their room unless a one-off large line took it.
    void clear();

private:
    static constexpr std::size_t kKeptCapacity = 4 * 1024 * 1024;

    char* reserve(std::size_t count);
    char* appendTimestamp(char* out, std::int64_t seconds, std::uint32_t milliseconds);

    // Stateless: a lone surrogate at the end of one line is not carried into the next.
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::unique_ptr<char[]> m_bytes; // uninitialised until lines fill it
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    std::time_t m_stampSecond = -1;
    char m_stamp[80] = {}; // "yyyy-MM-ddTHH:mm:ss" of m_stampSecond
    std::size_t m_stampLength = 0;
};
