/*
 * Converts records between the local little-endian UTF-16 and the servers' marked big-endian form,
 * with one byte swap serving both directions.
 */
#include "record/UploadImage.h"

#include "platform/core/CharsetNames.h"

namespace record {

namespace {

// Needs an even size, since the loop would leave an odd last byte uninitialized.
QByteArray swappedPairs(const char* data, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i + 1 < size; i += 2) {
        out[i] = data[i + 1];
        out[i + 1] = data[i];
    }
    return out;
}

} // namespace

bool isUtf16Upload(const QString& charset)
{
    return charset.compare(platform::charsets::kUcs2, Qt::CaseInsensitive) == 0
           || charset.compare(platform::charsets::kUnicode, Qt::CaseInsensitive) == 0;
}

QByteArray uploadImage(const QString& charset, const QByteArray& written)
{
    if (!isUtf16Upload(charset))
        return written;
    QByteArray image("\xFE\xFF", 2);
    // Clearing the lowest bit keeps the size even: 7 bytes become 6.
    image += swappedPairs(written.constData(), written.size() & ~qsizetype(1));
    return image;
}

QByteArray recordFromImage(const QString& charset, const QByteArray& image)
{
    if (!isUtf16Upload(charset))
        return image;
    if (image.size() % 2 != 0)
        return QByteArray();
    if (image.startsWith("\xFF\xFE"))
        return image.mid(2);
    // Without a mark the bytes count as big-endian, so 00 41 becomes 41 00.
    const qsizetype skip = image.startsWith("\xFE\xFF") ? 2 : 0;
    return swappedPairs(image.constData() + skip, image.size() - skip);
}

} // namespace record
