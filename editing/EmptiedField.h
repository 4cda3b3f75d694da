#pragma once
// The rule both editor windows follow after a field's content is committed:
// a field the commit left holding nothing (a data field whose content was
// cleared, a control field without data) leaves the record, and the window
// drops its node and rows, since the save would leave it out (WrittenRecord.h)
// and a window shows no field its file would not hold. The leader stays, and
// so does a data field that keeps a subfield, even an empty one ("|a"). The
// field after it is selected then, or the record node when it was the last.
// Reads the record's field and the tree; the caller removes what goes.

#include "record/field.h"

namespace platform {
class TreeNode;
}

namespace editing {

// Whether committed, the record's field as the commit left it, is to go.
bool emptiedbycommit(const field& committed);

// The node to select once fieldNode, an emptied field's node, is gone: the
// field after it, or the record node; null when fieldNode is no field node.
platform::TreeNode* selectedafteremptied(const platform::TreeNode* fieldNode);

} // namespace editing
