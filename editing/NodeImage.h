#pragma once
// The image a record tree's node shows once it was added or changed, shared by
// every editor window's tree: "add" for a new field or subfield node, "update"
// for a changed one (the words of RowStatus.h), and a changed subfield marks its field as changed too.
// An "add" is never turned into "update": a new field stays new however often
// it is edited before the record is saved. Owns nothing; trusts the node to
// belong to the tree it is given.

#include "editing/RowKind.h"
#include "editing/RowStatus.h"

namespace platform {
class KeyedTreeModel;
class TreeNode;
}

namespace editing {

// kind: a field or a subfield node (any other kind changes nothing); status:
// Added or Updated, shown as the image of that word (any other status leaves
// the node, not its field).
void setnodeimage(platform::KeyedTreeModel& tree, platform::TreeNode* node, RowKind kind, RowStatus status);

} // namespace editing
