/*
 * Cuts length-prefixed frames out of a growing buffer and builds such frames for sending. After
 * each append a caller repeats next until it stops returning Frame, because one append can
 * complete several frames. m_offset marks the consumed front of m_buffer, so reads start there.
 */
#include "glimmerixwire/framedecoder.h"

std::uint32_t FrameDecoder::announcedLength() const
{
    return buffered() >= 4 ? readLittleEndian32(m_buffer.constData() + m_offset) : 0;
}

FrameDecoder::Status FrameDecoder::next(std::string* frame)
{
    if (buffered() < 4)
        return Status::NeedMore;
    const std::uint32_t length = announcedLength();
    // Tested before waiting for the payload, so four bytes are enough to report it. The offset
    // stays put, and further calls return TooLarge until clear.
    if (length > kMaxFrameSize)
        return Status::TooLarge;
    if (buffered() < 4 + qsizetype(length))
        return Status::NeedMore;
    frame->assign(m_buffer.constData() + m_offset + 4, length);
    m_offset += 4 + qsizetype(length);
    // Compact once the consumed part dominates, so a long stream does not grow the buffer.
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    } else if (m_offset > 65536 && m_offset * 2 > m_buffer.size()) {
        // Removing moves the unread tail forward, so it waits until that is cheap: with 70000 of
        // 100000 bytes consumed, 30000 are moved.
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    return Status::Frame;
}

void FrameDecoder::clear()
{
    m_buffer.clear();
    m_offset = 0;
}

QByteArray FrameDecoder::littleEndian32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::uint32_t FrameDecoder::readLittleEndian32(const char* bytes)
{
    // Unsigned bytes keep a value such as 0x80 from being sign-extended over the higher bits.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

QByteArray FrameDecoder::encode(const std::string& payload)
{
    QByteArray bytes = littleEndian32(static_cast<std::uint32_t>(payload.size()));
    bytes.append(payload.data(), qsizetype(payload.size()));
    return bytes;
}
