#pragma once
// The kind of a row in an editor window's record grid, and of the tree node
// it shows: the record's own row (the tree's root), a field row or a subfield
// row; None while nothing is chosen. Both windows name their rows, their
// selection and the level of an edit by it.

namespace editing {

enum class RowKind { None, Record, Field, Subfield };

} // namespace editing
