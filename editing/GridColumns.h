#pragma once
// The columns of an editor window's record grid, the same in both windows: a
// marker, the caption, the tag, the indicators, the subfield code, the
// content, and (in the cataloguing window) the row's status word. The rules
// of this library that read or fill grid rows (the clipboard rows, the row
// status) address cells by these names only.

namespace editing {

enum GridColumn : int {
    ColMark = 0,
    ColCaption = 1,
    ColTag = 2,
    ColIndicators = 3,
    ColCode = 4,
    ColContent = 5,
    ColStatus = 6,
    GridColumnCount = 7,
};

} // namespace editing
