#include "platform/gui/PlainIcon.h"

#include <QFile>
#include <QtEndian>

namespace platform {

namespace {

constexpr qsizetype kDirectorySize = 6;
constexpr qsizetype kEntrySize = 16;
constexpr qsizetype kInfoHeaderSize = 40;
constexpr qsizetype kMaxIconFile = 1 << 20; // an icon of 256 x 256 at 32 bits is 262 KB

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

bool maskBit(const uchar* row, int x)
{
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

} // namespace

QImage readPlainIcon(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxIconFile)
        return {};
    const QByteArray bytes = in.readAll();
    if (bytes.size() < kDirectorySize + kEntrySize || u16(bytes, 0) != 0 || u16(bytes, 2) != 1
        || u16(bytes, 4) != 1)
        return {};
    const qsizetype entry = kDirectorySize;
    const int width = uchar(bytes[entry]) ? uchar(bytes[entry]) : 256;
    const int height = uchar(bytes[entry + 1]) ? uchar(bytes[entry + 1]) : 256;
    const qint64 offset = u32(bytes, entry + 12);
    if (offset < 0 || offset + kInfoHeaderSize > bytes.size())
        return {};
    const qsizetype info = qsizetype(offset);
    // One uncompressed 32-bit image with its AND mask, as the directory says.
    if (u32(bytes, info) != kInfoHeaderSize || qint32(u32(bytes, info + 4)) != width
        || qint32(u32(bytes, info + 8)) != 2 * height || u16(bytes, info + 12) != 1 || u16(bytes, info + 14) != 32
        || u32(bytes, info + 16) != 0 || u32(bytes, info + 32) != 0)
        return {};
    const qsizetype colourRow = qsizetype(width) * 4;
    const qsizetype maskRow = ((width + 31) / 32) * 4;
    const qsizetype pixels = info + kInfoHeaderSize;
    if (pixels + (colourRow + maskRow) * height > bytes.size())
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    bool anyAlpha = false;
    // Rows are stored bottom up, each pixel as blue, green, red, alpha.
    for (int y = 0; y < height; ++y) {
        const uchar* from = data + pixels + colourRow * (height - 1 - y);
        const uchar* mask = data + pixels + colourRow * height + maskRow * (height - 1 - y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, from += 4) {
            const int alpha = from[3];
            // Where the mask and the alpha channel disagree the reading is
            // Qt's to make.
            if (maskBit(mask, x) && alpha != 0)
                return {};
            anyAlpha = anyAlpha || alpha != 0;
            to[x] = qRgba(from[2], from[1], from[0], alpha);
        }
    }
    // An image without an alpha channel takes its transparency from the mask.
    // Qt's reader hands the image out premultiplied.
    return anyAlpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
}

} // namespace platform
