#pragma once
// What a typed leader may hold. The record keeps its leader as field 000 and
// the ISO 2709 writer builds the record's first 24 bytes from it, which take
// ASCII only: a leader holding any other character could never be saved again.
// So every place where a leader is typed (the grid's cell, the content box)
// refuses such text with one message. The leader is no field either: its tag
// is not retyped. Pure functions over text.

#include <QString>

namespace editor {

// Whether text may stand in the leader (printable ASCII, the blank included).
bool leaderaccepts(const QString& text);
// The refusal shown when it may not.
QString leaderrefusal();
// The refusal shown when a tag is typed over the leader's.
QString leaderretagrefusal();

} // namespace editor
