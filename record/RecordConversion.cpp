/*
 * Parses a record into fields, drops foreign 920 fields from them and writes the rest in the
 * target set. The 920 rule has to run between reading and writing. Reader and writer outcomes go
 * to the caller's status, or to a local one when it is null.
 */
#include "record/RecordConversion.h"

#include "record/Iso2709Writer.h"
#include "record/RecordLookup.h"

namespace {

const QString k920 = QStringLiteral("920");

} // namespace

void dropForeign920(colfield& record, const QString& format, const QString& del920, const QString& ownCode)
{
    if (del920 != QLatin1String("True"))
        return;
    for (int k = 1;;) {
        const MarcPosition pos = findMarcPos(record, TagMatch::Exact, k920, format, k, kWholeField, 1, false);
        if (!pos.found())
            return;
        const QString code = getMarcValue(
            record, {.tag = k920, .format = format, .fieldOccurrence = k, .subfieldCode = QStringLiteral("|a")});
        // k moves on just when a field stays. With own code "123456" and $a values "654321",
        // "123456", "12", the first goes, the second stays as k = 1, the third as k = 2, and k = 3
        // ends the loop. A 920 without $a gives an empty code and stays.
        if (code.size() == 6 && code != ownCode)
            record.remove(pos.field); // the next 920 becomes the k-th
        else
            ++k;
    }
}

QByteArray convertRecord(const QString& format, const QString& sourceCharset, const QString& targetCharset,
                         const QByteArray& recordBytes, const QString& del920, const QString& ownCode,
                         RecordConversionStatus* status)
{
    RecordConversionStatus local;
    RecordConversionStatus& st = status ? *status : local;
    const ColfieldPtr record = readIso2709Now(sourceCharset, format, true, recordBytes, &st.read);
    dropForeign920(*record, format, del920, ownCode);
    // The writer marks the leader with the set it writes.
    return writeIso2709(targetCharset, format, *record, &st.writeError);
}
