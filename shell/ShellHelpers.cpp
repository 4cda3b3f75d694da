/*
 * Stateless helpers on strings, paths and numbers, each working from its arguments alone, with a
 * plain fallback instead of an error: an empty string, false or the GBK code.
 */
#include "shell/ShellHelpers.h"

#include "platform/core/CharsetNames.h"

#include <QFileInfo>
#include <QHash>

namespace shell {

// Decides by the second character alone. "|A" becomes "|A1", or stays "|A" with keepUpperCase; an
// upper-case code is rebuilt from that letter, so "|Ab" also gives "|A1". Codes with another
// second character, or shorter than two, come back unchanged.
QString subfieldKey(bool keepUpperCase, const QString& code)
{
    if (code.isEmpty())
        return QString();
    if (code.size() < 2)
        return code;
    const QChar letter = code.at(1);
    if (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z')) {
        QString key = QStringLiteral("|") + letter;
        if (!keepUpperCase)
            key += QLatin1Char('1');
        return key;
    }
    return code;
}

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

long iifValue(long a, long b)
{
    return a > b ? b : a;
}

QString charsetCode(const QString& name)
{
    namespace charsets = platform::charsets;
    // The lookup lowers the name first, so an entry can be found only if its key is in lower case:
    // "Korean" finds "korean" and gives "1042".
    static const QHash<QString, QString> codes = {
        {QStringLiteral("chinese(sample)"), QStringLiteral("2052")},
        {QStringLiteral("french(canada)"), QStringLiteral("3084")},
        {QStringLiteral("french(france)"), QStringLiteral("1036")},
        {QStringLiteral("german(germany)"), QStringLiteral("1031")},
        {QStringLiteral("japanese"), QStringLiteral("1041")},
        {QStringLiteral("korean"), QStringLiteral("1042")},
        {charsets::kUnicode, charsets::kUcs2},
        {QStringLiteral("unicode(ucs-2)"), charsets::kUcs2},
        {charsets::kUnicodeUtf8, charsets::kUtf8},
        {charsets::kUcs2, charsets::kUcs2},
        {charsets::kUtf8, charsets::kUtf8},
    };
    return codes.value(name.toLower(), charsets::kGbk);
}

QString trimBlank(const QString& text)
{
    auto isBlank = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' ');
    };
    // The range is half open: for " ab\n" begin stops at 1 and end at 3, so two characters are
    // kept. In a text of blanks alone begin reaches end, the second loop does nothing and the
    // result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace shell
