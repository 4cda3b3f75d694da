#pragma once
// The rows a field copy puts on the program-wide field clipboard, read from a
// grid: the field row and the subfield rows below it, each as the texts of
// columns 1 to 5 (caption, tag, indicators, code, content). Only a window that
// holds no record copies through here (the authority window's template window,
// whose rows are its entries); a window with a record copies from its document
// (RecordDocument::copy). The indicators travel with blanks, never as the "_"
// a grid shows for a blank. Owns nothing; rows beyond the grid are not there to copy.

#include <QList>
#include <QStringList>

namespace platform {
class GridModel;
class TreeNode;
}

namespace editing {

// Rows firstrow to firstrow + lastoffset, both included, as far as the grid reaches.
QList<QStringList> clipboardrows(const platform::GridModel& grid, int firstrow, int lastoffset);
// Whether the node's field or subfield may be copied or cut: the leader is the
// record's head, no field, and the record row holds none; neither is ever copied,
// cut or pasted.
bool clipboardnode(const platform::TreeNode* node);
// Whether a field of tag on the clipboard may be pasted as a field (never the leader).
bool clipboardtag(const QString& tag);

} // namespace editing
