/*
 * Encodes an image as a single-frame GIF without really compressing it: each pixel becomes a
 * palette index, sent as one 9-bit LZW code, and the whole file is built in memory and written in
 * one go. paletteIndex and the colour table loop in writeGif must agree on the numbering, with
 * index 0 transparent and 1 to 216 the colour cube.
 */
#include "gifwriter.h"

#include <QByteArray>
#include <QFile>

namespace artwork {

namespace {

class BitWriter
{
public:
    // Packs codes lowest bit first. Fewer than 8 bits are left over between calls, so a 9-bit code
    // needs at most 16 bits of the buffer; code must have no bits above width.
    void put(int code, int width)
    {
        m_buffer |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_data.append(char(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_bits > 0)
            m_data.append(char(m_buffer & 0xff));
        return m_data;
    }

private:
    QByteArray m_data;
    quint32 m_buffer = 0;
    int m_bits = 0;
};

void putShort(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

int paletteIndex(QRgb pixel)
{
    if (qAlpha(pixel) < 128)
        return 0;
    const auto level = [](int channel) { return (channel * 5 + 127) / 255; };
    // level rounds 0..255 to 0..5, so opaque white gives 1 + 180 + 30 + 5 = 216, and opaque black
    // gives 1, distinct from the transparent 0.
    return 1 + level(qRed(pixel)) * 36 + level(qGreen(pixel)) * 6 + level(qBlue(pixel));
}

} // namespace

bool writeGif(const QImage& source, const QString& path)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QByteArray out("GIF89a");
    putShort(out, image.width());
    putShort(out, image.height());
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        int r = 0, g = 0, b = 0;
        if (i >= 1 && i <= 216) {
            const int c = i - 1;
            r = (c / 36) * 51;
            g = ((c / 6) % 6) * 51;
            b = (c % 6) * 51;
        }
        out.append(char(r));
        out.append(char(g));
        out.append(char(b));
    }
    out.append(QByteArray::fromHex("21F9040100000000")); // transparency: index 0
    out.append(char(0x2C));
    putShort(out, 0);
    putShort(out, 0);
    putShort(out, image.width());
    putShort(out, image.height());
    out.append(char(0));

    // Codes stay 9 bits wide: a clear code before the table would need a tenth bit.
    const int clear = 256;
    const int end = 257;
    BitWriter bits;
    bits.put(clear, 9);
    int sinceClear = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A decoder adds a table entry for each code after the first, starting at 258. 250
            // codes fill it up to 506, so clearing here stays short of 512, where the code width
            // would grow.
            if (sinceClear == 250) {
                bits.put(clear, 9);
                sinceClear = 0;
            }
            bits.put(paletteIndex(line[x]), 9);
            ++sinceClear;
        }
    }
    bits.put(end, 9);
    const QByteArray data = bits.finish();
    out.append(char(8));
    // A block's length is a single byte, so the data is cut into pieces of at most 255: 600 bytes
    // go out as 255, 255 and 90.
    for (int offset = 0; offset < data.size(); offset += 255) {
        const QByteArray block = data.mid(offset, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(char(0x3B));

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

} // namespace artwork
