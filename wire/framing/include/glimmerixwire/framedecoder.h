#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

// Splits a byte stream into frames: a 4-byte little-endian length, then that many
// bytes. A length over kMaxFrameSize is an error the stream cannot recover from.
// Both ends of the wire frame this way: the host kit's connections and the simulator.
class FrameDecoder
{
public:
    static constexpr std::uint32_t kMaxFrameSize = 16u * 1024u * 1024u;

    enum class Status { NeedMore, Frame, TooLarge };

    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    // The next complete frame into *frame; TooLarge leaves the buffer as it is.
    Status next(std::string* frame);
    // The length the frame being read announced; 0 while no length is complete.
    std::uint32_t announcedLength() const;
    qsizetype buffered() const { return m_buffer.size() - m_offset; }
    void clear();

    // 4-byte little-endian length + payload.
    static QByteArray encode(const std::string& payload);
    // The 4 little-endian bytes of a length or an application id, and back.
    static QByteArray littleEndian32(std::uint32_t value);
    static std::uint32_t readLittleEndian32(const char* bytes);

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
};
