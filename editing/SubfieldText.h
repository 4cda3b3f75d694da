#pragma once
// Text helpers of the editing engine that work on one field's subfields: the
// codes that make up the heading of a name or title field, merging subfields
// in a code order, finding a subfield by one of several codes, removing
// subfields from a field text (the blank rules are in Blanks.h). Pure functions: they trust nothing and keep no state.

#include "editing/Blanks.h"
#include "record/colsubfield.h"

#include <QString>

namespace editing {

// The codes (without delimiters, in heading order) a link to an authority record controls.
QString headingsubfieldcodes(const QString& format, const QString& tag);

// Index (1-based) of the subfield whose code letter is codes (one character) or one of
// codes (several); occurrence 0 takes the first, n the n-th match; 0 when none.
int findsubfieldbycodes(const colsubfield& subfields, const QString& codes, int occurrence);

// Adds the subfields of text to subfields (see the definition for the placing rules):
// exclude false takes only codes in filter, exclude true skips them; tailfirst places in
// front of the first subfield of order's trailing digits.
void mergesubfields(colsubfield& subfields, const QString& text, const QString& order, const QString& filter,
                    bool exclude, bool tailfirst);

// text without its first subfield of code ("|7"), and without all of them.
QString removefirstsubfield(const QString& text, const QString& code);
QString removesubfields(const QString& text, const QString& code);

} // namespace editing
