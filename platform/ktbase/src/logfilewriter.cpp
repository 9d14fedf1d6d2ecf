#include "logfilewriter.h"

#include "logrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::int64_t milliseconds(const timespec& time)
{
    return std::int64_t(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// The coarse clock (a few milliseconds of resolution) costs a fraction of the exact one.
timespec now()
{
    timespec time{};
    clock_gettime(CLOCK_REALTIME_COARSE, &time);
    return time;
}

std::uint32_t lengthOf(const char* text)
{
    return text ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
}

} // namespace

LogFileWriter::~LogFileWriter()
{
    shutdown();
    close();
}

bool LogFileWriter::open(const QString& path)
{
    const LineLock::Guard lines(m_lineLock);
    if (m_fd >= 0)
        return true;
    if (m_openFailed)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fd = fd;
    m_openFailed = fd < 0;
    return fd >= 0;
}

LogFileWriter::Block LogFileWriter::newBlock(std::size_t capacity)
{
    // new char[] leaves the bytes as they are: every one is written before it is read.
    return Block{std::unique_ptr<char[]>(new char[capacity]), capacity, 0};
}

char* LogFileWriter::reserve(std::size_t count)
{
    if (m_current.used + count > m_current.capacity) {
        if (m_current.used != 0)
            handOver();
        if (m_current.capacity < count) // no spare, or a line larger than a block
            m_current = newBlock(std::max(kBlockBytes, count));
    }
    return m_current.bytes.get() + m_current.used;
}

void LogFileWriter::write(std::uint16_t level, const char* module, const char* file, std::uint16_t line,
                          const char* tag, const char16_t* text, const char* libraryFileName)
{
    const LineLock::Guard lines(m_lineLock);
    if (m_fd < 0)
        return;
    const timespec time = now();
    LogRecordHeader header;
    header.seconds = time.tv_sec;
    header.milliseconds = static_cast<std::uint32_t>(time.tv_nsec / 1000000);
    header.level = level;
    header.line = line;
    header.textUnits = static_cast<std::uint32_t>(QStringView(text).size()); // Qt's vectorised length
    header.moduleLength = lengthOf(module);
    header.tagLength = lengthOf(tag);
    header.fileLength = lengthOf(file);
    header.libraryLength = lengthOf(libraryFileName);
    const std::size_t size = LogRecord::sizeOf(header);
    char* out = reserve(size);
    LogRecord::store(out, header, text, module, tag, file, libraryFileName);
    m_current.used += size;
    // A block of a line larger than kBlockBytes goes at once, not filled further.
    if (m_current.used >= kBlockBytes || milliseconds(time) - m_lastHandOverMs >= kFlushIntervalMs)
        handOver();
}

void LogFileWriter::flush()
{
    // The wait for the disk is outside the line lock: other threads go on logging meanwhile.
    std::uint64_t due = 0;
    {
        const LineLock::Guard lines(m_lineLock);
        due = handOver();
    }
    waitUntilWritten(due);
}

void LogFileWriter::close()
{
    const LineLock::Guard lines(m_lineLock);
    waitUntilWritten(handOver());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_openFailed = false;
}

void LogFileWriter::shutdown()
{
    {
        const LineLock::Guard lines(m_lineLock);
        waitUntilWritten(handOver());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_threadEnded = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::uint64_t LogFileWriter::handOver()
{
    m_lastHandOverMs = milliseconds(now());
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_threadEnded) {
        // No writer thread any more (shut down): the caller writes.
        if (m_current.used != 0 && m_fd >= 0)
            writeBlock(m_fd, m_current);
        m_current.used = 0;
        if (m_current.capacity != kBlockBytes)
            m_current = Block(); // a one-off large block is not kept
        return m_handedOver;
    }
    if (m_current.used != 0) {
        queueCurrent(lock);
        const std::uint64_t due = m_handedOver;
        // Woken after the lock is released, so that the writer does not wake only to
        // wait for it (a second wake-up, and on a virtual machine each costs microseconds).
        lock.unlock();
        m_wake.notify_one();
        return due;
    }
    return m_handedOver;
}

void LogFileWriter::waitUntilWritten(std::uint64_t handOvers)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_written.wait(lock, [this, handOvers] { return m_writtenOut >= handOvers; });
}

void LogFileWriter::queueCurrent(std::unique_lock<std::mutex>& lock)
{
    // Behind by too much: wait rather than drop lines or grow without bound. Once the
    // writer has caught up the block goes whatever its size (one line may be larger).
    m_written.wait(lock, [this] { return m_queuedBytes == 0 || m_queuedBytes + m_current.used <= kMaxPendingBytes; });
    m_queuedBytes += m_current.used;
    m_queued.push_back(std::move(m_current));
    m_current = Block();
    if (!m_spare.empty()) {
        m_current = std::move(m_spare.back());
        m_spare.pop_back();
    }
    ++m_handedOver;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { runWriter(); });
}

void LogFileWriter::runWriter()
{
    std::vector<Block> writing;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queued.empty(); });
        if (m_queued.empty())
            return; // stopping, and everything is written
        std::swap(writing, m_queued);
        const std::uint64_t handedOver = m_handedOver;
        const int fd = m_fd;
        m_queuedBytes = 0;
        lock.unlock();
        if (fd >= 0)
            for (const Block& block : writing)
                writeBlock(fd, block);
        lock.lock();
        recycle(writing);
        m_writtenOut = handedOver;
        m_written.notify_all();
    }
}

void LogFileWriter::recycle(std::vector<Block>& written)
{
    for (Block& block : written) {
        if (block.capacity != kBlockBytes || m_spare.size() >= kMaxSpareBlocks)
            continue; // freed below: a one-off large block, or more spares than are needed
        block.used = 0;
        m_spare.push_back(std::move(block));
    }
    written.clear();
}

void LogFileWriter::writeBlock(int fd, const Block& block)
{
    m_formatter.formatBlock(block.bytes.get(), block.used);
    writeAll(fd, m_formatter.data(), m_formatter.size());
    m_formatter.clear();
}

void LogFileWriter::writeAll(int fd, const char* data, std::size_t size)
{
    while (size != 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // a full disk or a closed file: the lines are lost, the caller goes on
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}
