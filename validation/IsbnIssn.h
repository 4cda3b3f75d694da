#pragma once
// The check-digit test of an ISBN or ISSN as typed in a record. Hyphens go
// first. The number's length comes from the kind and the value: an ISSN has
// 8 characters; an ISBN whose leading digits (an X counts) number 10 or 13 is
// an ISBN-10 or an ISBN-13, any other ISBN an ISBN-13 when it begins with 978
// or 979 and an ISBN-10 otherwise. A value with fewer characters fails, and
// only the first ones are judged, so a qualifier such as " (pbk.)" after them
// is ignored. A character of an ISBN-10 or ISSN that is neither a digit nor a
// final X or x is a bad character: the test that is given a message sink shows
// "ISBN有误" or "ISSN有误" there.
#include <QString>

namespace platform {
class MessageSink;
}

namespace validation {

enum class IsbnIssnVerdict { Passes, Fails, BadCharacter };

// kind "isbn" or "issn". A pure function.
IsbnIssnVerdict isbnissnverdict(const QString& value, const QString& kind);

// True when the value passes; a bad character is shown on messages.
bool checkisbnissn(const QString& value, const QString& kind, platform::MessageSink& messages);
// The same verdict, for a caller that words a failure in its own message.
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
