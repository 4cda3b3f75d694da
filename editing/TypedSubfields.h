#pragma once
// The subfields a subfield's typed data stands for, read the way the record
// reads a field's text form, so that the rows a commit shows are the
// subfields a save writes and a reader finds again: "|ax|by" is $a "x" and $b
// "y", while in a CNMARC bibliographic linking field (4XX, 604) only "|1"
// starts a subfield and every other "|" is a delimiter of the field embedded
// in the "|1" data ("|1200  |aTitle" stays one subfield); an authority
// record's 4XX embeds nothing. Pure: reads the record's format name and code
// length only, and changes nothing.

#include "record/colfield.h"

#include <QList>
#include <QString>

namespace editing {

struct TypedSubfield
{
    QString code; // "|a"
    QString data;
};

// The subfields of text, the edited subfield's code followed by its typed data
// as the split rule gave it back (FieldTextSplitter.h: splitsubfieldtext).
// Data that begins with a delimiter of the field takes the edited subfield's
// place whole: no empty subfield of the edited code is kept in front of it.
QList<TypedSubfield> typedsubfields(const colfield& record, const QString& tag, const QString& text);

} // namespace editing
