#pragma once
// What a control number returned by the union catalogue makes of the record's
// number fields: whether the number may be written at all, and the new text
// of the local number field 099 (its $a subfields hold the union control
// number, "mrv " and the number, and other numbers starting "mrvs"; its $b the
// record's status towards the union catalogue), and whether a record is one of
// the union catalogue's own. Pure functions on the field texts and the record;
// the server's answer is not trusted.

#include <QString>

class colfield;

namespace editor {

// False for an empty number or one holding a delimiter or a control character.
bool validcontrolnumber(const QString& number);

// The 099 text after the number came back; current is the field's text, empty when
// the record has no 099. An update of a known record keeps its union number and
// drops the "mrvs" number; otherwise the returned number becomes the first $a.
QString controlnumber099(const QString& current, const QString& number);

// The union catalogue's numbers start "MRV " or "MRVB" (exact case, so a local
// "mrv " number does not qualify).
bool isunioncontrolnumber(const QString& number);
// The first $a of the record's first 099, empty when there is none.
QString unionrecordnumber(const colfield& record, const QString& format);
// Whether the record is a union record: its 099 $a is a union number.
bool isunionrecord(const colfield& record, const QString& format);

} // namespace editor
