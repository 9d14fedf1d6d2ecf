#pragma once

// A test-only byte writer, independent of the wire layer under test, so that a mistake
// made the same way in its writer and its reader cannot hide.

#include <QByteArray>

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>

class RawBytes
{
public:
    RawBytes& u8(std::uint8_t v)
    {
        m_bytes.append(char(v));
        return *this;
    }
    RawBytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    RawBytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    RawBytes& raw(const QByteArray& b)
    {
        m_bytes.append(b);
        return *this;
    }
    RawBytes& str16(const QByteArray& b) { return u16(std::uint16_t(b.size())).raw(b); }
    RawBytes& str32(const QByteArray& b) { return u32(std::uint32_t(b.size())).raw(b); }
    // The compressed framing: u32 stated length, then the zlib stream as a varstr32.
    RawBytes& zipped(const QByteArray& b, std::uint32_t statedLength) { return u32(statedLength).str32(zlib(b)); }
    RawBytes& zipped(const QByteArray& b) { return zipped(b, std::uint32_t(b.size())); }

    QByteArray bytes() const { return m_bytes; }
    std::string str() const { return m_bytes.toStdString(); }

    static QByteArray zlib(const QByteArray& b)
    {
        uLongf length = compressBound(uLong(b.size()));
        QByteArray out(int(length), '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(b.constData()),
                 uLong(b.size()));
        out.resize(int(length));
        return out;
    }

private:
    QByteArray m_bytes;
};

inline QByteArray hexBytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}
