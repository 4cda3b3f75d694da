/*
 * Works out, from plain values, how a record is addressed to a server. Charset decisions compare
 * the upload's set with the code that shell::charsetCode gives for the host's language, while the
 * grant check and the upload code both turn the zero-based targetdbindex into a digit one higher.
 * Formats are matched exactly, and an unknown one yields an empty text.
 */
#include "submit/UploadHandover.h"

#include "platform/core/CharsetNames.h"
#include "query/QueryEncoding.h"
#include "record/UploadImage.h"
#include "shell/ShellHelpers.h"

namespace submit {

namespace {

const QString kGbk = QStringLiteral("GBK");
const QString kAttributes = QStringLiteral("/12////100/");

bool isUnicodeSet(const QString& charset)
{
    return record::isUtf16Upload(charset) || charset.compare(platform::charsets::kUtf8, Qt::CaseInsensitive) == 0;
}

} // namespace

QString uploadCharsetFor(const QString& uploadcharset, const QString& hostLanguage)
{
    const QString lang = shell::charsetCode(hostLanguage);
    if (uploadcharset != kGbk && uploadcharset != lang)
        return lang;
    return uploadcharset;
}

bool localHostTakes(const QString& uploadcharset, const QString& hostLanguage)
{
    if (uploadcharset.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0)
        return true;
    const QString lang = shell::charsetCode(hostLanguage);
    // The set may be given as a code or as a language, so it is compared both as it stands and
    // after the mapping applied to the host.
    return lang == uploadcharset || lang == shell::charsetCode(uploadcharset);
}

QString initCode(const QString& charset)
{
    return isUnicodeSet(charset) ? charset : QString();
}

bool grantsLangGroup(const QString& libraryCode, int targetdbindex)
{
    // Keeps the searched digit within 1 to 4; index -1 would otherwise look for "0".
    if (targetdbindex < 0 || targetdbindex > 3)
        return false;
    return libraryCode.contains(QChar(u'1' + targetdbindex));
}

QString uploadLibraryCode(int doctypeindex, int targetdbindex)
{
    const bool continuing = doctypeindex == 1 || doctypeindex == 11;
    // Document type 11 with index 1 gives "12". The index is not checked here, and one above 8
    // would make the code longer than two digits.
    return QString(continuing ? QLatin1Char('1') : QLatin1Char('0')) + QString::number(targetdbindex + 1);
}

QString databaseGroup(const QString& format, int targetdbindex)
{
    // For "cnmarc" index 2 alone leads to the Japanese group; index 3 still gives "cndatabase".
    if (format == QLatin1String("cnmarc"))
        return targetdbindex == 2 ? QStringLiteral("jpdatabase") : QStringLiteral("cndatabase");
    if (format == QLatin1String("usmarc"))
        return targetdbindex == 3 ? QStringLiteral("rudatabase") : QStringLiteral("usdatabase");
    return QString();
}

QString recordSyntaxOid(const QString& format)
{
    if (format == QLatin1String("usmarc"))
        return QStringLiteral("1.2.840.10003.5.10");
    if (format == QLatin1String("cnmarc"))
        return QStringLiteral("1.2.840.10003.5.1");
    return QString();
}

QString serverCopyQuery(const QString& controlNumber, const QString& uploadcharset, platform::MessageSink& sink)
{
    // The number holds a blank: quoted, it stays one term in either form.
    const QString quoted = QLatin1Char('"') + controlNumber + QLatin1Char('"') + kAttributes;
    if (isUnicodeSet(uploadcharset))
        return query::convertQueryCharset(quoted, QStringLiteral("unicode"), sink);
    return quoted;
}

} // namespace submit
