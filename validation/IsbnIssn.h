#pragma once
// The check-digit test of an ISBN or ISSN as typed in a record: hyphens go,
// then the leading run of digits (a final X or x allowed) is the number; the
// rest (a qualifier such as "(pbk.)") is ignored. Thirteen digits beginning
// 978 or 979 are an ISBN-13, ten an ISBN-10, eight an ISSN; any other count
// fails. A pure function: the data check names a failure in its own finding.
#include <QString>

namespace validation {

// kind "isbn" or "issn".
bool checkisbnissn(const QString& value, const QString& kind);

// The ISBN and ISSN tags of a format: 020 and 022 in "usmarc", 010 and 011 in
// "cnmarc"; both empty in any other format, which has none to check.
struct IsbnIssnTags
{
    QString isbn;
    QString issn;
};
IsbnIssnTags isbnissntags(const QString& format);

} // namespace validation
