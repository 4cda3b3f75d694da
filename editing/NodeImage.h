#pragma once
// The image a record tree's node shows once it was added or changed, shared by
// every editor window's tree: "add" for a new field or subfield node, "update"
// for a changed one, and a changed subfield marks its field as changed too.
// An "add" is never turned into "update": a new field stays new however often
// it is edited before the record is saved. Owns nothing; trusts the node to
// belong to the tree it is given.

#include <QString>

namespace platform {
class KeyedTreeModel;
class TreeNode;
}

namespace editing {

// kind: 2 a field node, 3 a subfield node (any other kind changes nothing);
// status: "add" or "update" (any other word leaves the node, not its field).
void setnodeimage(platform::KeyedTreeModel& tree, platform::TreeNode* node, int kind,
                  const QString& status);

} // namespace editing
