/*
 * Grows the packing buffer by moving its bytes to a larger heap block, so a pointer from data()
 * holds only until the next growth.
 */
#include "protocol/packet.h"

#include <cstring>
#include <new>

namespace sox {

BlockBuffer::~BlockBuffer()
{
    delete[] m_data;
}

bool BlockBuffer::increase_capacity(std::size_t n)
{
    if (n == 0)
        return true;
    const std::uint64_t freeBytes = std::uint64_t(m_blocks) * kBlockSize - m_size;
    if (freeBytes >= n)
        return true;
    // Rounds the shortfall up to whole blocks: with 1 block, 16000 bytes used and n = 1000, 384
    // bytes are free, 616 are missing, and the result is 2 blocks.
    const std::uint64_t newBlocks = m_blocks + (n - freeBytes + kBlockSize - 1) / kBlockSize;
    if (newBlocks > kMaxBlocks)
        return false;
    // The old block is released only after the new one exists, so a failed allocation loses no
    // bytes.
    char* grown = new (std::nothrow) char[newBlocks * kBlockSize];
    if (!grown)
        return false;
    if (m_data) {
        std::memcpy(grown, m_data, m_size);
        delete[] m_data;
    }
    m_data = grown;
    m_blocks = static_cast<std::uint32_t>(newBlocks);
    return true;
}

bool BlockBuffer::append(const char* data, std::size_t n)
{
    if (n == 0)
        return true;
    // The source may lie inside our own storage, which growing would release.
    const bool inside = m_data && data >= m_data && data < m_data + m_size;
    const std::size_t offset = inside ? std::size_t(data - m_data) : 0;
    if (!increase_capacity(n))
        return false;
    if (inside)
        data = m_data + offset;
    std::memmove(m_data + m_size, data, n);
    m_size += static_cast<std::uint32_t>(n);
    return true;
}

} // namespace sox
