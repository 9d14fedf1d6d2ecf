#pragma once

#include "linelock.h"
#include "loglineformatter.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The log file. A line is copied as it came into the current block on the caller's
// thread (a LogRecord: the clock read, five lengths and a few copies), under a lock that
// every thread that logs takes; a block goes to a writer thread of the log library when
// the next line would not fit in it, when a line comes a second or more after the last
// hand-over, at flush() (which waits until the file has it), when the file changes, at
// shutdown() and when the writer goes. The writer makes the file's text of a block
// (LogLineFormatter: the time, the numbers, the one conversion of the text from UTF-16
// to UTF-8) and writes it. So the thread that logs, the GUI thread while it paints, never
// formats a line or waits for the disk, and the writer is woken once per block, never per
// line. Blocks travel by pointer and come back to be filled again: no line is copied
// twice on the caller's thread, and no block is cleared before use. The file is opened
// once. Lines keep their order; none is dropped (a writer that falls kMaxPendingBytes
// behind makes the caller wait).
class LogFileWriter
{
public:
    // Waking the writer on another processor costs the logging thread tens of
    // microseconds on a virtual machine, more when its host is busy: at 64 KiB, about 70
    // painted user-list rows, that was a large part of a row's time.
    static constexpr std::size_t kBlockBytes = 1024 * 1024;
    static constexpr std::int64_t kFlushIntervalMs = 1000;
    static constexpr std::size_t kMaxPendingBytes = 16 * 1024 * 1024;
    // Written blocks kept for refilling: one is filled while the writer has the other.
    static constexpr std::size_t kMaxSpareBlocks = 1;

    LogFileWriter() = default;
    ~LogFileWriter();
    LogFileWriter(const LogFileWriter&) = delete;
    LogFileWriter& operator=(const LogFileWriter&) = delete;

    // Neither open nor refused since the last close(): the next line should open the
    // file. Asked for every line, so that a file that cannot be opened costs nothing more.
    bool needsOpening() const { return m_fd.load(std::memory_order_relaxed) < 0 && !m_openFailed; }
    // Opens the file for appending, creating its folder. After a failure the writer
    // stays closed, and drops lines, until close().
    bool open(const QString& path);
    // One line (see LogLineFormatter for what the file shows of it); dropped while the
    // file is not open.
    void write(std::uint16_t level, const char* module, const char* file, std::uint16_t line, const char* tag,
               const char16_t* text, const char* libraryFileName);
    // Returns once the file holds every line written so far.
    void flush();
    // Flushes and closes; the next line opens the file again.
    void close();
    // Flushes and ends the writer thread; later lines are written by their caller.
    void shutdown();

private:
    // Bytes of the file on their way; the storage is uninitialised until lines fill it.
    struct Block
    {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    static Block newBlock(std::size_t capacity);
    // Room for count more bytes at the end of the current block.
    char* reserve(std::size_t count);
    // Under m_lineLock: the current block to the writer (or, once it has ended, to the
    // file); answers how many hand-overs the file must have taken to hold every line so far.
    std::uint64_t handOver();
    // Returns once the writer has written that many hand-overs.
    void waitUntilWritten(std::uint64_t handOvers);
    // Under m_mutex: the current block to the writer, a spare one (if any) in its place.
    void queueCurrent(std::unique_lock<std::mutex>& lock);
    void runWriter();
    // Under m_mutex: written blocks back to the spares, as many as are kept.
    void recycle(std::vector<Block>& written);
    // The file's lines of a block, written by the writer thread or, once it has ended, by
    // the caller.
    void writeBlock(int fd, const Block& block);
    static void writeAll(int fd, const char* data, std::size_t size);

    // Taken for each line by every thread that logs, and by flush(), close() and
    // shutdown(): the lines of many threads go into one block in the order they take it.
    LineLock m_lineLock;
    // Under m_lineLock; read without it only to see whether the file needs opening.
    std::atomic<int> m_fd{-1};
    std::atomic<bool> m_openFailed{false};
    Block m_current; // the callers' lines, under m_lineLock
    std::int64_t m_lastHandOverMs = 0;
    // Whoever writes blocks (the writer thread, or the caller after it) formats them here.
    LogLineFormatter m_formatter;

    // Shared with the writer thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::vector<Block> m_queued; // handed over, not yet taken by the writer
    std::size_t m_queuedBytes = 0;
    std::vector<Block> m_spare;
    std::uint64_t m_handedOver = 0;
    std::uint64_t m_writtenOut = 0;
    bool m_stopping = false;
    bool m_threadEnded = false;
    std::thread m_thread;
};
