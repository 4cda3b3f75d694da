#include "record/RecordCharsetChoice.h"

namespace {

constexpr char kUnimarcOid[] = "1.2.840.10003.5.1";

bool isUtf8Session(const QString& name)
{
    return name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("unicode(utf-8)"), Qt::CaseInsensitive) == 0;
}

bool isUcs2Session(const QString& name)
{
    return name.compare(QLatin1String("ucs-2"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("unicode"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("unicode(ucs-2)"), Qt::CaseInsensitive) == 0;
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
        return QLatin1String(kUtf8);
    if (isUcs2Session(sessionCharset))
        return QLatin1String(kUcs2);
    if (isUnimarcFamily(recordSyntax))
        return hostCodePage.isEmpty() ? QLatin1String(kHostDefault) : hostCodePage;
    return QLatin1String(leader09 == 'a' ? kUtf8 : kMarc8);
}
