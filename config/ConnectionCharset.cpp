/*
 * Matches the charset by exact, case-sensitive spelling: "utf-8" is proposed as it stands, "GBK"
 * gives an empty code.
 */
#include "config/ConnectionCharset.h"

namespace config {

bool isUnicodeConnection(const QString& charset)
{
    return charset == QStringLiteral("ucs-2") || charset == QStringLiteral("unicode")
           || charset == QStringLiteral("utf-8");
}

QString initCharsetCode(const QString& charset)
{
    return isUnicodeConnection(charset) ? charset : QString();
}

} // namespace config
