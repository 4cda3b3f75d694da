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
// The characters of all of them, four apart (three digits and a nul), for a
// caller that makes many in a row: tagFrom(characters, n) is tag(n).
const char16_t* tagCharacters();
inline QString tagFrom(const char16_t* characters, int number)
{
    // Raw data, as QString::fromRawData makes it, without the call.
    return QString(QString::DataPointer(nullptr, const_cast<char16_t*>(characters) + 4 * number, 3));
}
// The text itself, shared when both characters are blanks or digits.
QString indicator(QStringView text);
// "|" followed by the code, shared for one printable ASCII character.
QString subfieldCode(QStringView code);

} // namespace sharedtext
