#pragma once
// Where a field stands in an editor window's record tree, by the rules both
// windows share: a node's kind from its tag (the root's tag begins with a
// blank, a subfield's with "|", a field's with anything else), and a field's
// occurrence among the fields of its group (its tag, or its hundred block
// where the format counts by block, FormatFamily.h) as the record locator
// takes it. The tree is a root node with one child per field, in record order,
// each with one child per subfield. Reads the tree only; trusts it to be so
// built.

#include "editing/RowKind.h"

#include <QString>

namespace platform {
class TreeNode;
}

namespace editing {

// A node's tag as text (empty for no node).
QString nodetag(const platform::TreeNode* node);
// Record, Field or Subfield by the tag's first character; None for no node.
RowKind nodekind(const platform::TreeNode* node);
// The field node of a field or subfield node; null for the root or no node.
platform::TreeNode* fieldnodeof(platform::TreeNode* node);

// The occurrence (1-based) of field among root's children of tag's group.
// 0 when there is no root. A field that is not one of root's children (none,
// or the root itself) gets one past the group's last, which names no field:
// the locator then finds nothing rather than the group's first field.
int fieldorder(const platform::TreeNode* root, const platform::TreeNode* field, const QString& format,
               const QString& tag);
// How many of root's children belong to tag's group.
int groupcount(const platform::TreeNode* root, const QString& format, const QString& tag);

} // namespace editing
