#pragma once

#include <QByteArray>

namespace glimmerix::backend {

// Splits a byte stream into frames of a 4-byte little-endian length and that
// many bytes. A frame over the limit is reported before any of it is buffered.
class FrameReader
{
public:
    static constexpr quint32 kMaxFrameSize = 16u * 1024u * 1024u;

    enum class Result { NeedMore, Frame, Oversized };

    void append(const QByteArray& bytes);
    Result next(QByteArray* frame);

    // The announced length of a frame that is not complete yet, or 0.
    quint32 pendingLength() const;
    // The announced length that made next() answer Oversized.
    quint32 oversizedLength() const { return m_oversizedLength; }
    qsizetype bufferedBytes() const { return m_buffer.size() - m_offset; }

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    quint32 m_oversizedLength = 0;
};

// The 4 little-endian bytes of a length or an application id.
QByteArray littleEndian32(quint32 value);
quint32 readLittleEndian32(const char* bytes);

} // namespace glimmerix::backend
