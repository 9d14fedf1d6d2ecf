/*
 * Turns a block of binary log records into the UTF-8 lines of the log file. LogFileWriter passes a
 * block to formatBlock, writes out the gathered bytes and then calls clear. Each line is built
 * through a raw pointer into one growing buffer, so its whole space is reserved first. The date
 * text is kept between lines and blocks.
 */
#include "loglineformatter.h"

#include "logrecord.h"

#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

using LogRecord::appendBytes;

// Ten characters hold the largest 32-bit value, 4294967295, so the conversion cannot run out of
// room.
char* number(char* out, unsigned value)
{
    return std::to_chars(out, out + 10, value).ptr;
}

} // namespace

void LogLineFormatter::formatBlock(const char* records, std::size_t used)
{
    const char* const end = records + used;
    while (records < end) {
        // Reading also moves records on to the next record, which is what ends the loop.
        const LogRecordView record = LogRecord::read(records, &records);
        const LogRecordHeader& header = record.header;
        const QStringView text(record.text, qsizetype(header.textUnits));
        // The stamp, the separators and the two numbers take less than 80 bytes.
        char* out = reserve(80 + header.moduleLength + header.tagLength + header.fileLength + header.libraryLength
                            + static_cast<std::size_t>(m_encoder.requiredSpace(text.size())));
        out = appendTimestamp(out, header.seconds, header.milliseconds);
        out = appendBytes(out, " [", 2);
        out = number(out, header.level);
        out = appendBytes(out, "] ", 2);
        out = appendBytes(out, record.module, header.moduleLength);
        *out++ = ' ';
        out = appendBytes(out, record.tag, header.tagLength);
        *out++ = ' ';
        out = appendBytes(out, record.file, header.fileLength);
        *out++ = ':';
        out = number(out, header.line);
        *out++ = ' ';
        out = m_encoder.appendToBuffer(out, text);
        out = appendBytes(out, " (", 2);
        out = appendBytes(out, record.library, header.libraryLength);
        out = appendBytes(out, ")\n", 2);
        // Counted only once the line is complete; until then out alone marks the end.
        m_used = static_cast<std::size_t>(out - m_bytes.get());
    }
}

void LogLineFormatter::clear()
{
    m_used = 0;
    // A buffer grown by an unusually large block is freed rather than held; capacity 0 makes the
    // next reserve allocate.
    if (m_capacity > kKeptCapacity) {
        m_bytes.reset();
        m_capacity = 0;
    }
}

char* LogLineFormatter::reserve(std::size_t count)
{
    if (m_used + count > m_capacity) {
        // Doubling keeps copying rare. Growth moves the bytes, so pointers from earlier calls
        // become invalid.
        const std::size_t capacity = std::max(m_capacity * 2, m_used + count);
        // new char[] leaves the bytes as they are: every one is written before it is read.
        std::unique_ptr<char[]> bytes(new char[capacity]);
        appendBytes(bytes.get(), m_bytes.get(), m_used);
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }
    return m_bytes.get() + m_used;
}

char* LogLineFormatter::appendTimestamp(char* out, std::int64_t seconds, std::uint32_t milliseconds)
{
    // The date and clock change once a second; only the milliseconds are new per line.
    if (seconds != m_stampSecond) {
        m_stampSecond = static_cast<std::time_t>(seconds);
        tm local{};
        localtime_r(&m_stampSecond, &local);
        const int written =
            std::snprintf(m_stamp, sizeof m_stamp, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        // snprintf returns the length the full text would have had, hence the cap.
        m_stampLength = written > 0 ? std::min<std::size_t>(std::size_t(written), 40) : 0;
    }
    // Milliseconds must be below 1000 for three digits: 45 gives ".045".
    out = appendBytes(out, m_stamp, m_stampLength);
    *out++ = '.';
    *out++ = char('0' + milliseconds / 100);
    *out++ = char('0' + milliseconds / 10 % 10);
    *out++ = char('0' + milliseconds % 10);
    return out;
}
