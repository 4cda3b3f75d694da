/*
 * Prepares the raw bytes of a listed record for reading and parses them. The bytes are put in the
 * reader's byte order, the format is probed on those bytes, and the parse then runs in that
 * format.
 */
#include "results/listing/ListedRecord.h"

#include "record/RecordFormatProbe.h"

namespace results {

namespace {

bool isUtf16Set(const QString& charset)
{
    return charset.compare(QLatin1String("ucs-2"), Qt::CaseInsensitive) == 0
           || charset.compare(QLatin1String("unicode"), Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray readerBytes(const QByteArray& bytes, const QString& charset)
{
    // The size test stands before at(0) and at(1), which need two bytes.
    if (!isUtf16Set(charset) || bytes.size() < 2 || quint8(bytes.at(0)) != 0xFE || quint8(bytes.at(1)) != 0xFF)
        return bytes;
    QByteArray out = bytes.mid(2);
    // FE FF 00 41 becomes 41 00; an odd last byte stays unswapped.
    for (qsizetype j = 0; j + 1 < out.size(); j += 2)
        std::swap(out[j], out[j + 1]);
    return out;
}

QString probeFormat(const QByteArray& bytes, const QString& charset)
{
    return probeMarcFormat(bytes, charset);
}

ListedRecord prepareListedRecord(const QByteArray& bytes, const QString& charset)
{
    ListedRecord listed;
    const QByteArray data = readerBytes(bytes, charset);
    // Tested after the conversion, so a record of nothing but the mark also gives a null record.
    if (data.isEmpty())
        return listed;
    listed.format = probeFormat(data, charset);
    listed.record = readIso2709(charset, listed.format, true, data, &listed.status);
    return listed;
}

QString displayFontName(const QString& format)
{
    return format == QLatin1String("cnmarc") ? QStringLiteral("宋体") : QStringLiteral("Times New Roman");
}

} // namespace results
