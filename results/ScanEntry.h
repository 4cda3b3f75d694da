#pragma once
// Scan terms as the search window reads and sends them: an entry "term count"
// split from the right at the first character that is no digit, and the term
// of a scan request built from the query dialog's scan text (a trailing
// "/////" dropped; a quoted term before the attributes sent without its
// quotes where the query goes unconverted).

#include "config/ConnectionCharset.h"

#include <QString>

namespace platform {
class MessageSink;
}

namespace results {

struct ScanEntry
{
    QString term;
    QString count; // as the target sent it; empty when the entry ends in no digit
};

ScanEntry splitScanEntry(const QString& entry);

// The scan text with the five trailing slashes of an empty attribute list removed.
QString trimScanText(const QString& scanText);
// The term sent on a connection of that character set.
QString scanRequestTerm(const QString& scanText, const QString& charset, platform::MessageSink& sink);

// "ucs-2", "unicode", "utf-8" exactly: the query variant with hexadecimal terms.
using config::isUnicodeConnection;
// The character sets whose queries go unconverted.
bool sendsQueryUnconverted(const QString& charset);

} // namespace results
