#pragma once
// Shared copies of the short texts every record repeats (tags, indicator pairs,
// subfield codes). A QString copy of them costs no allocation, which matters
// when many records are read in a row.

#include <QString>
#include <QStringView>

namespace sharedtext {

// The text itself, shared when it is three digits.
QString tag(QStringView text);
// The shared tag of three digits for a number from 0 to 999.
QString tag(int number);
// All of them, by number, for a caller that looks up many in a row.
const QString* tagsByNumber();
// The text itself, shared when both characters are blanks or digits.
QString indicator(QStringView text);
// "|" followed by the code, shared for one printable ASCII character.
QString subfieldCode(QStringView code);

} // namespace sharedtext
