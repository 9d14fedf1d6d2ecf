#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// One line as the logging thread leaves it in a block of the log file: its fields copied
// as they came, with no formatting, so that the thread that logs (the GUI thread while
// it paints) does the least; the thread that writes the block makes the file's text of
// it (see LogLineFormatter). A record starts on a multiple of kRecordAlignment: the
// header, then the text's UTF-16 units, then the module, tag, file and library bytes.
struct LogRecordHeader
{
    std::int64_t seconds = 0;
    std::uint32_t milliseconds = 0;
    std::uint16_t level = 0;
    std::uint16_t line = 0;
    std::uint32_t textUnits = 0;
    std::uint32_t moduleLength = 0;
    std::uint32_t tagLength = 0;
    std::uint32_t fileLength = 0;
    std::uint32_t libraryLength = 0;
};

// What a record says, read back from a block; the pointers are into the block.
struct LogRecordView
{
    LogRecordHeader header;
    const char16_t* text = nullptr;
    const char* module = nullptr;
    const char* tag = nullptr;
    const char* file = nullptr;
    const char* library = nullptr;
};

namespace LogRecord {

inline constexpr std::size_t kRecordAlignment = alignof(LogRecordHeader);

// Copies length bytes (none from a null source when length is 0) to out and answers the
// end of the copy; the record and the file's lines are both put together with it.
inline char* appendBytes(char* out, const void* bytes, std::size_t length)
{
    if (length != 0)
        std::memcpy(out, bytes, length);
    return out + length;
}

// The bytes a record of these lengths takes, its padding included (here, as it is asked
// for every line on the caller's thread).
inline std::size_t sizeOf(const LogRecordHeader& header)
{
    const std::size_t bytes = sizeof(LogRecordHeader) + std::size_t(header.textUnits) * sizeof(char16_t)
                            + header.moduleLength + header.tagLength + header.fileLength + header.libraryLength;
    return (bytes + kRecordAlignment - 1) & ~(kRecordAlignment - 1);
}

// Stores a record at out (aligned), whose room is sizeOf(header).
void store(char* out, const LogRecordHeader& header, const char16_t* text, const char* module, const char* tag,
           const char* file, const char* library);
// The record at in (aligned, inside a block of stored records) and where the next starts.
LogRecordView read(const char* in, const char** next);

} // namespace LogRecord
