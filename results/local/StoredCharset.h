#pragma once
// The character set a stored record is read in: rows keep the name they were
// saved with, and the two historic names stand for the sets they meant.

#include <QString>

namespace results {

// "unicode" reads as "ucs-2"; "default" (and no name at all) as "GBK"; any other
// name as it stands.
QString storedCharset(const QString& name);

} // namespace results
