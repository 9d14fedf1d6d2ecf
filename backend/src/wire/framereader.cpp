/*
 * Turns arriving bytes into whole frames, and converts 32-bit lengths to and from little-endian.
 * Bytes go in through append(), then next() is called until it stops answering Frame. Consumed
 * frames only advance an offset; the next append() reclaims their space.
 */
#include "framereader.h"

namespace glimmerix::backend {

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

quint32 readLittleEndian32(const char* bytes)
{
    quint32 value = 0;
    // Starts at the most significant byte: 2C 01 00 00 gives 0x12C, or 300.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

void FrameReader::append(const QByteArray& bytes)
{
    // Drop what was consumed before growing, so the buffer holds at most one
    // partial frame plus the new bytes.
    if (m_offset > 0) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer += bytes;
}

FrameReader::Result FrameReader::next(QByteArray* frame)
{
    if (bufferedBytes() < 4)
        return Result::NeedMore;
    const quint32 length = readLittleEndian32(m_buffer.constData() + m_offset);
    if (length > kMaxFrameSize) {
        // The offset stays put, so further calls keep answering Oversized; the stream cannot be
        // resumed from here.
        m_oversizedLength = length;
        return Result::Oversized;
    }
    if (bufferedBytes() - 4 < static_cast<qsizetype>(length))
        return Result::NeedMore;
    *frame = m_buffer.mid(m_offset + 4, length);
    m_offset += 4 + static_cast<qsizetype>(length);
    return Result::Frame;
}

quint32 FrameReader::pendingLength() const
{
    if (bufferedBytes() < 4)
        return 0;
    return readLittleEndian32(m_buffer.constData() + m_offset);
}

} // namespace glimmerix::backend
