#pragma once

#include <QString>
#include <QStringEncoder>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

// The log file. A line is formatted straight into a byte buffer on the caller's thread
// (the text's one conversion, UTF-16 to UTF-8, is the only one); full blocks go to a
// writer thread of the log library, so that the thread that logs, the GUI thread
// while it paints, never waits for the disk. A block is handed over when the buffer
// holds kFlushBytes, when a line comes a second or more after the last hand-over, at
// flush() (which waits until the file has it), when the file changes, at shutdown()
// and when the writer goes. The file is opened once. Lines keep their order; none is
// dropped (a writer that falls kMaxPendingBytes behind makes the caller wait).
class LogFileWriter
{
public:
    static constexpr std::size_t kFlushBytes = 64 * 1024;
    static constexpr std::int64_t kFlushIntervalMs = 1000;
    static constexpr std::size_t kMaxPendingBytes = 16 * 1024 * 1024;

    LogFileWriter() = default;
    ~LogFileWriter();
    LogFileWriter(const LogFileWriter&) = delete;
    LogFileWriter& operator=(const LogFileWriter&) = delete;

    // Neither open nor refused since the last close(): the next line should open the
    // file. Asked for every line, so that a file that cannot be opened costs nothing more.
    bool needsOpening() const { return m_fd < 0 && !m_openFailed; }
    // Opens the file for appending, creating its folder. After a failure the writer
    // stays closed, and drops lines, until close().
    bool open(const QString& path);
    // "<local time, ms> [<level>] <module> <tag> <file>:<line> <text> (<library>)";
    // dropped while the file is not open.
    void write(std::uint16_t level, const char* module, const char* file, std::uint16_t line, const char* tag,
               const char16_t* text, const char* libraryFileName);
    // Returns once the file holds every line written so far.
    void flush();
    // Flushes and closes; the next line opens the file again.
    void close();
    // Flushes and ends the writer thread; later lines are written by their caller.
    void shutdown();

private:
    // Room for count more bytes at the end of the buffer.
    char* reserve(std::size_t count);
    char* appendTimestamp(char* out, const timespec& now);
    void handOver(bool waitUntilWritten);
    void runWriter();
    static void writeAll(int fd, const char* data, std::size_t size);

    int m_fd = -1;
    bool m_openFailed = false;
    // Stateless: a lone surrogate at the end of one line is not carried into the next.
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::vector<char> m_buffer; // the caller's lines, m_used bytes of it
    std::size_t m_used = 0;
    std::int64_t m_lastHandOverMs = 0;
    std::time_t m_stampSecond = -1;
    char m_stamp[80] = {}; // "yyyy-MM-ddTHH:mm:ss" of m_stampSecond
    std::size_t m_stampLength = 0;

    // Shared with the writer thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::vector<char> m_pending; // handed over, m_pendingUsed bytes of it
    std::size_t m_pendingUsed = 0;
    std::uint64_t m_handedOver = 0;
    std::uint64_t m_writtenOut = 0;
    bool m_stopping = false;
    bool m_threadEnded = false;
    std::thread m_thread;
};
