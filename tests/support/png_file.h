#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

// PNG files made byte by byte, in the variants that the toolkit cannot write: interlaced, or with
// chunks of any kind.

inline quint32 png_crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

inline QByteArray png_big_endian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray png_chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = type + data;
    return png_big_endian(quint32(data.size())) + typed + png_big_endian(png_crc32(typed));
}

// A zlib stream of bytes: qCompress's, less the length it puts first.
inline QByteArray png_zlib(const QByteArray &bytes)
{
    return qCompress(bytes, 9).mid(4);
}

// A PNG of width by height, with bit depth bits and colour type colour (0 grey, 2 RGB, 6 RGBA),
// Adam7-interlaced where asked, every pixel being pixel; extra chunks go right after the header,
// where a reader meets them before it can tell the picture's size.
inline QByteArray png_file(quint32 width, quint32 height, int bits, int colour, bool interlaced,
                           const QByteArray &pixel, const QByteArray &extra = {})
{
    QByteArray header = png_big_endian(width) + png_big_endian(height);
    header += char(bits);
    header += char(colour);
    header += QByteArray(2, '\0'); // deflate, adaptive filtering
    header += char(interlaced ? 1 : 0);

    // Each pass of Adam7 (or the one pass of a plain picture): its first column and row, and its
    // steps across and down. Each row is a filter byte (none) and its pixels.
    struct Pass
    {
        quint32 x, y, dx, dy;
    };
    const QList<Pass> passes =
        interlaced ? QList<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : QList<Pass>{{0, 0, 1, 1}};
    QByteArray raw;
    for (const Pass &pass : passes) {
        const quint32 columns = width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0;
        const quint32 rows = height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0;
        if (columns == 0)
            continue;
        const QByteArray row = '\0' + pixel.repeated(columns);
        for (quint32 i = 0; i < rows; ++i)
            raw += row;
    }
    return QByteArray::fromHex("89504e470d0a1a0a") + png_chunk("IHDR", header) + extra +
           png_chunk("IDAT", png_zlib(raw)) + png_chunk("IEND", {});
}
