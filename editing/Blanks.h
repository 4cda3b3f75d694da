#pragma once
// The one rule for blanks in what a cataloguer types, shared by both editor
// windows. Subfield data keeps its trailing blanks: they are part of the data
// (a Library of Congress control number "sn 92004430 " keeps its form, and a
// field written back unchanged is the field read). What goes is what typing
// adds: the blanks typed between a subfield code and its data. A field
// definition's `specialflag` says otherwise for its subfield: "T" keeps every
// blank, "B" drops the trailing ones (and keeps the leading), "H" drops the
// leading ones (the default). The leader and control fields keep all their
// blanks (ControlField.h). Pure functions on spaces only.

#include <QString>

namespace editing {

// The subfield data as the rule above keeps it for flag.
QString trimByFlag(const QString& text, const QString& flag);
QString trimBlanks(const QString& text, bool leading, bool trailing);
// True for the flags that keep the leading blanks ("T", "B").
bool keepsBlanks(const QString& flag);

} // namespace editing
