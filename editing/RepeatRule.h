#pragma once
// The check both editor windows run before a typed or pasted tag or code is
// committed: the loaded definition says whether the tag or code is defined
// and whether it repeats, and a non-repeatable one may not come again where
// the record already holds one. One rule; what the windows count differently
// is data of their RepeatStyle. The window says which refusal to show and
// when (editing::texts::kNoFieldDefinition, kRepeatedField, kRepeatedSubfield).
//
// Reads the definition (FieldSettings.h) and the record's fields; changes
// nothing. Trusts the tag and code only as names.

#include "editing/FieldSettings.h"
#include "record/colfield.h"

#include <QString>

#include <functional>

namespace editing {

struct RepeatStyle
{
    // How the definition's value names are matched.
    Qt::CaseSensitivity names = Qt::CaseSensitive;
    // A typed three-character code ("|A1") meets a held subfield of its first two ("|A").
    bool foldsLongCodes = true;
    // Only subfields with a row of their own count: not one without a code, nor a
    // controlled heading's link ("|7").
    bool countsShownSubfields = true;

    static RepeatStyle cataloguing();
    static RepeatStyle authority();
};

// The value name holds in loaded; empty when it holds none.
QString fieldsetting(const FieldSettings& loaded, const QString& name, const RepeatStyle& style);
// Whether loaded is a definition found in the settings (its "problem" is "0").
bool definitionfound(const FieldSettings& loaded, const RepeatStyle& style);
// Whether a definition's "repeat" value forbids a second one.
bool nonrepeatable(const QString& repeat);

// The refusal of a tag (subfield false) or a code about to be added, a text number of
// editing::texts; 0 when it may be. loaded: its definition; held: whether the record
// already holds it where it counts (holdsfield, holdssubfield), asked only of a
// non-repeatable one.
int addrefusal(const FieldSettings& loaded, bool subfield, const RepeatStyle& style,
               const std::function<bool()>& held);

// Whether record holds a field of tag other than skipped.
bool holdsfield(const colfield& record, const QString& tag, const field* skipped = nullptr);
// Whether f holds a subfield of code; controlled: f's tag is a controlled heading's.
bool holdssubfield(const field& f, const QString& code, bool controlled, const RepeatStyle& style);

} // namespace editing
