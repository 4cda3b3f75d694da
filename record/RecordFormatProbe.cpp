/*
 * Tells MARC 21 from CNMARC by looking for a field 245, the cheap way first. Outside UTF-16 the
 * tags are read straight out of the directory; where that gives no answer, or the set is UTF-16,
 * the record is parsed and searched.
 */
#include "record/RecordFormatProbe.h"

#include "record/Iso2709Reader.h"
#include "record/RecordLookup.h"

#include <optional>

namespace {

bool isUtf16Set(const QString& charset)
{
    return charset.compare(QLatin1String("ucs-2"), Qt::CaseInsensitive) == 0
           || charset.compare(QLatin1String("unicode"), Qt::CaseInsensitive) == 0;
}

// Whether a directory entry names 245, read straight from a record in a
// single-byte or UTF-8 set whose leader and directory are sound; nullopt when
// they are not, so that the reader decides.
std::optional<bool> directoryHas245(const QByteArray& bytes)
{
    // Gives -1 at the first byte that is no digit, which the base < 25 test below then rejects.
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
    // The base address must lie just past the directory's terminator, with whole 12-byte entries
    // before it: base 49 means 24 leader bytes, entries at 24 and 36, and the terminator at 48.
    if (base < 25 || base > bytes.size() || (base - 25) % 12 != 0 || bytes.at(base - 1) != '\x1e')
        return std::nullopt;
    for (qsizetype at = 24; at + 12 <= base - 1; at += 12) {
        if (bytes.mid(at, 3) == "245")
            return true;
    }
    return false;
}

} // namespace

QString probeMarcFormat(const QByteArray& bytes, const QString& charset)
{
    if (!isUtf16Set(charset)) {
        // Tests whether there is an answer, not its value: false is a firm "no 245" and needs no
        // parse.
        if (const std::optional<bool> has245 = directoryHas245(bytes))
            return *has245 ? QStringLiteral("usmarc") : QStringLiteral("cnmarc");
    }
    const ColfieldPtr probe = readIso2709(charset, QStringLiteral("usmarc"), true, bytes);
    const MarcPosition at = findMarcPos(*probe, TagMatch::Exact, QStringLiteral("245"), QStringLiteral("usmarc"),
                                        1, kWholeField, 1, false);
    return at.found() ? QStringLiteral("usmarc") : QStringLiteral("cnmarc");
}
