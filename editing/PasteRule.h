#pragma once
// What a paste from the program-wide field clipboard is at a window's
// selection, one rule for both editor windows: which of its forms the clip
// holds (clipholds: a copied field's rows, a single field, a single subfield),
// and why a whole field may not go in (fieldpasterefusal), in the order the
// cataloguer is told. What the windows check beyond it (a linked heading, a
// field the cataloguer may not add) and how they place the field stay theirs.
//
// Reads the clip and what the window answers; changes nothing.

#include "editing/DocumentRules.h"

#include <QString>

#include <functional>

namespace editing {

enum class ClipHolds { Rows, Field, Subfield, Nothing };

ClipHolds clipholds(const FieldClip& clip);

// The refusal of a whole field pasted at the selection, a text number of
// editing::texts; 0 when it may go. atSubfield: a subfield is selected;
// repeat: the tag's definition's "repeat" value (empty: the tag has no
// definition); held: whether the record already holds the tag where it counts,
// asked only of a non-repeatable tag.
int fieldpasterefusal(bool atSubfield, const QString& repeat, const std::function<bool()>& held);

} // namespace editing
