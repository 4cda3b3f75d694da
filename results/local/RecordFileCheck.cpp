/*
 * Answers from at most thirteen bytes: the head, large enough for a mark plus five UTF-16 digits,
 * and the one byte at the offset that the length gives. The two encodings differ in how the digits
 * are decoded and in where the last code unit lies.
 */
#include "results/local/RecordFileCheck.h"

#include "record/Iso2709Format.h"

#include <QFile>

namespace results {

namespace {

using iso2709::kRecordTerminatorByte;
constexpr int kLengthDigits = 5;

bool startsWithUcs2Mark(const QByteArray& head)
{
    return head.size() >= 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE;
}

// The five length characters, all of them digits; -1 otherwise.
qint64 lengthField(const QString& digits)
{
    if (digits.size() != kLengthDigits)
        return -1;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return digits.toLongLong();
}

} // namespace

bool ToCheckFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(2 + 2 * kLengthDigits);
    const bool ucs2 = startsWithUcs2Mark(head);
    qint64 length = -1;
    qint64 terminatorAt = -1; // 0-based offset in the file
    if (ucs2) {
        const QByteArray units = head.mid(2, 2 * kLengthDigits);
        if (units.size() == 2 * kLengthDigits)
            length = lengthField(
                QString::fromUtf16(reinterpret_cast<const char16_t*>(units.constData()), kLengthDigits));
        // The two mark bytes and the two-byte terminator cancel out: with length 00100 the record
        // fills bytes 2 to 101, so its 1D lies at 100. Without a mark it would lie at 99.
        terminatorAt = length; // the low byte of the last code unit
    } else {
        length = lengthField(QString::fromLatin1(head.left(kLengthDigits)));
        terminatorAt = length - 1; // the record's last byte
    }
    // A length below 1 covers both the -1 of unreadable digits and a field of 00000.
    if (length < 1 || terminatorAt >= file.size() || !file.seek(terminatorAt))
        return false;
    const QByteArray last = file.read(1);
    return last.size() == 1 && last[0] == kRecordTerminatorByte;
}

} // namespace results
