#pragma once
// Whole-record operations of the cataloguing window that need no view:
// separate copies of a record (so the copies kept for Restore and submit
// never share a field with the record under edit) and the update mark of
// field 099 that submit-as-update stamps.

#include "record/colfield.h"

namespace editor {

// A new record (submarclen 1, marctype format) with every field of source
// appended in order from its tag, indicators and content, each data field with
// a copy of its subfields.
ColfieldPtr copyRecord(const colfield& source, const QString& format);
// The record's fields, indicators, subfield codes and data as one text: two
// records that give the same text hold the same data.
QString recordImage(const colfield& record);

// Replaces every $b of the first 099 by one $b "u" placed last; false (and
// nothing changed) when the record has no 099.
bool mark099AsUpdate(colfield& record, const QString& format);

} // namespace editor
