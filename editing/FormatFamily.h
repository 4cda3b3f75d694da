#pragma once
// The format family an editor window works in, from the format name its
// record and settings carry: "usmarc" and "cnmarc" (the cataloguing window),
// "gfusmarc" and "gfcnmarc" (the authority window, whose field definitions
// live under their own names but whose records are read and placed as MARC 21
// or CNMARC). Every rule of this library that differs by format asks here:
// which block of tags counts fields together, which delimiter separates the
// top-level subfields of a linking field. Pure functions; any other name
// passes through as its own family and counts fields by tag only.

#include <QString>

namespace editing {

struct FormatFamily
{
    QString format;         // as given: the settings' name of the definitions
    QString family;         // "usmarc" or "cnmarc": how records are read, placed and written
    bool authority = false; // the authority formats "gfusmarc", "gfcnmarc"
    bool known = false;     // one of the four names
};

FormatFamily formatfamily(const QString& format);
// The record reader's family of a format name ("gfcnmarc" -> "cnmarc").
QString recordfamily(const QString& format);
bool iscnmarc(const QString& format);

// Whether the fields of tag's hundred block are counted (and placed) together:
// MARC 21 tags 1XX to 9XX, CNMARC tags 2XX to 9XX; otherwise only the same tag.
bool countsbyblock(const QString& format, const QString& tag);
// Whether other belongs to tag's group by that rule.
bool samegroup(const QString& format, const QString& tag, const QString& other);

// The delimiter between the top-level subfields of tag's typed text: "|1" in
// the CNMARC linking fields (4XX and 604), whose embedded fields hold "|"s, else
// "|". As the record reads and writes them: an authority record's 4XX
// ("gfcnmarc") is a field of its own, split at every "|".
QString subfielddelimiter(const QString& format, const QString& tag);

} // namespace editing
