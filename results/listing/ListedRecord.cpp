#include "results/listing/ListedRecord.h"

#include "record/RecordLookup.h"

#include <optional>

namespace results {

namespace {

bool isUtf16Set(const QString& charset)
{
    return charset.compare(QLatin1String("ucs-2"), Qt::CaseInsensitive) == 0
        || charset.compare(QLatin1String("unicode"), Qt::CaseInsensitive) == 0;
}

// Whether a directory entry names 245, read straight from a record in a
// single-byte or UTF-8 set whose leader and directory are sound; nullopt when
// they are not (or the set takes two bytes a character), so that the reader
// decides. Spares a whole parse per listed record.
std::optional<bool> directoryHas245(const QByteArray& bytes)
{
    auto number = [&](qsizetype at, qsizetype length) -> int {
        int value = 0;
        for (qsizetype i = at; i < at + length; ++i) {
            const char c = bytes.at(i);
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    if (bytes.size() < 25 || bytes.mid(20, 2) != "45")
        return std::nullopt;
    const int base = number(12, 5);
    if (base < 25 || base > bytes.size() || (base - 25) % 12 != 0 || bytes.at(base - 1) != '\x1e')
        return std::nullopt;
    for (qsizetype at = 24; at + 12 <= base - 1; at += 12) {
        if (bytes.mid(at, 3) == "245")
            return true;
    }
    return false;
}

} // namespace

QByteArray readerBytes(const QByteArray& bytes, const QString& charset)
{
    if (!isUtf16Set(charset) || bytes.size() < 2 || quint8(bytes.at(0)) != 0xFE
        || quint8(bytes.at(1)) != 0xFF)
        return bytes;
    QByteArray out = bytes.mid(2);
    for (qsizetype j = 0; j + 1 < out.size(); j += 2)
        std::swap(out[j], out[j + 1]);
    return out;
}

QString probeFormat(const QByteArray& bytes, const QString& charset)
{
    if (!isUtf16Set(charset)) {
        if (const std::optional<bool> has245 = directoryHas245(bytes))
            return *has245 ? QStringLiteral("usmarc") : QStringLiteral("cnmarc");
    }
    const ColfieldPtr probe = readIso2709(charset, QStringLiteral("usmarc"), true, bytes);
    const QString at = findMarcPos(*probe, QStringLiteral("find"), QStringLiteral("245"),
                                   QStringLiteral("usmarc"), 1, QStringLiteral("nothing"), 1, false);
    return at == QLatin1String("null") ? QStringLiteral("cnmarc") : QStringLiteral("usmarc");
}

ListedRecord prepareListedRecord(const QByteArray& bytes, const QString& charset)
{
    ListedRecord listed;
    const QByteArray data = readerBytes(bytes, charset);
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
