/*
 * Settles which reader name fits a record's bytes. The overload given the bytes takes leader/09
 * from them and lets the other overload decide by session, syntax and leader; it looks into the
 * fields just when that answer is MARC-8. A session's own spelling is not passed back: "utf-8"
 * comes out as kUtf8, which is a different name.
 */
#include "record/RecordCharsetChoice.h"

#include "record/RecordFormatProbe.h"

namespace {

constexpr char kUnimarcOid[] = "1.2.840.10003.5.1";

namespace names = platform::charsets;

bool isUtf8Session(const QString& name)
{
    return name.compare(names::kUtf8, Qt::CaseInsensitive) == 0
           || name.compare(names::kUnicodeUtf8, Qt::CaseInsensitive) == 0;
}

// "unicode(ucs-2)" is how the control reports a negotiated UCS-2 session.
bool isUcs2Session(const QString& name)
{
    return name.compare(names::kUcs2, Qt::CaseInsensitive) == 0
           || name.compare(names::kUnicode, Qt::CaseInsensitive) == 0
           || name.compare(names::kUnicodeUcs2, Qt::CaseInsensitive) == 0;
}

} // namespace

bool RecordCharsetChoice::isUnimarcFamily(const QString& recordSyntax)
{
    if (recordSyntax == QLatin1String(kUnimarcOid))
        return true;
    for (const char* name : {"unimarc", "cnmarc", "gfcnmarc"})
        if (recordSyntax.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString RecordCharsetChoice::choose(const QString& sessionCharset, const QString& recordSyntax,
                                    const QString& hostCodePage, char leader09)
{
    if (isUtf8Session(sessionCharset))
        return kUtf8;
    if (isUcs2Session(sessionCharset))
        return kUcs2;
    if (isUnimarcFamily(recordSyntax))
        return hostCodePage.isEmpty() ? QString(kHostDefault) : hostCodePage;
    return leader09 == 'a' ? kUtf8 : kMarc8;
}

QString RecordCharsetChoice::choose(const QString& sessionCharset, const QString& recordSyntax,
                                    const QString& hostCodePage, const QByteArray& record)
{
    // A record of nine bytes or fewer counts as having a blank leader/09, which keeps at(9) in
    // range.
    const char leader09 = record.size() > 9 ? record.at(9) : ' ';
    const QString chosen = choose(sessionCharset, recordSyntax, hostCodePage, leader09);
    // The probe may parse the whole record, so it runs just for a MARC-8 answer; a Unicode session
    // or an 'a' in leader/09 is not overruled by the fields.
    if (chosen != kMarc8 || probeMarcFormat(record, chosen) != QLatin1String("cnmarc"))
        return chosen;
    return hostCodePage.isEmpty() ? QString(kHostDefault) : hostCodePage;
}
