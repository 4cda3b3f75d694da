/*
 * Turns a stored row's character-set name and bytes into the form in which they are read, leaving
 * whatever needs no change as it is.
 */
#include "results/local/StoredCharset.h"

#include "platform/core/CharsetNames.h"

namespace results {

QString storedCharset(const QString& name)
{
    if (name.compare(QLatin1String(platform::charsets::kUnicode), Qt::CaseInsensitive) == 0)
        return QLatin1String(platform::charsets::kUcs2);
    if (name.isEmpty() || name.compare(QLatin1String(platform::charsets::kDefault), Qt::CaseInsensitive) == 0)
        return QLatin1String(platform::charsets::kGbk);
    return name;
}

QByteArray storedRecord(const QByteArray& bytes, const QString& charset)
{
    // The explicit length 2 keeps the 00 in the pattern, which a plain C string would end at.
    if (bytes.endsWith(QByteArray("\x1D\0", 2)) && charset != QLatin1String(platform::charsets::kUcs2))
        return bytes.chopped(1);
    return bytes;
}

} // namespace results
