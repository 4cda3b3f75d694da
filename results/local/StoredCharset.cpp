#include "results/local/StoredCharset.h"

#include "platform/core/CharsetNames.h"

namespace results {

QString storedCharset(const QString& name)
{
    if (name.compare(QLatin1String(platform::charsets::kUnicode), Qt::CaseInsensitive) == 0)
        return QLatin1String(platform::charsets::kUcs2);
    if (name.isEmpty()
        || name.compare(QLatin1String(platform::charsets::kDefault), Qt::CaseInsensitive) == 0)
        return QLatin1String(platform::charsets::kGbk);
    return name;
}

} // namespace results
