/*
 * Builds a one-operand query from free text, choosing between a hexadecimal and a quoted term by
 * the character set.
 */
#include "query/AuthorityQuery.h"

#include "platform/core/CharsetNames.h"
#include "query/QueryEncoding.h"

namespace query {

QString authorityQuery(const QString& text, const QString& charset, platform::MessageSink& sink)
{
    static const QString kAttributes = QStringLiteral("/1016/111");
    // Works on a copy, because replace() edits in place. It comes before both forms are built, so
    // the only quotes left in the quoted form are the two added below.
    const QString term = QString(text).replace(QLatin1Char('"'), QLatin1Char(' '));
    if (isUnicodeCharset(charset))
        return toCharsetHex(term, QStringLiteral("utf-8"), sink) + kAttributes;
    const QString quoted = QLatin1Char('"') + term + QLatin1Char('"') + kAttributes;
    if (charset.compare(platform::charsets::kGbk, Qt::CaseInsensitive) == 0
        || charset.compare(platform::charsets::kDefault, Qt::CaseInsensitive) == 0 || charset.isEmpty())
        return quoted;
    return convertQueryCharset(quoted, charset, sink);
}

} // namespace query
