#pragma once
// The record as a record file holds it, the one rule both editor windows
// save by: a field laid out by a template or added and never filled (a 001
// or 005 without data, a data field without a subfield) holds nothing, and
// the file leaves it out, as a reader could not tell it from a field of plain
// data and a zero-length control field is no field at all. The leader always
// stays. Owns nothing; the copy shares the record's fields.
//
// So that a window never shows a field its save leaves out, removing the last
// subfield of a data field (delete or cut) removes the field as well, from
// the record first; the window then drops the field's node and rows.

#include "record/colfield.h"

namespace editing {

// Whether f holds no data for a file to carry.
bool holdsnothing(const field& f);
// Whether f would hold nothing once its subfield at index (1-based) is removed:
// the removal then takes the whole field.
bool holdsnothingwithout(const field& f, int index);
// record without the fields that hold nothing.
colfield writtenrecord(const colfield& record);

} // namespace editing
