#pragma once
// Where a field's views go when the record moves the field (a retag sends it to
// the place of its new tag's block): its node moves among the record root's
// children to the field's index there, and its grid rows (the field's row and the
// rows of its subfield nodes under it) go with it in one move, so the grid stays
// in tree order. Nothing is made again: the node, its subfield nodes and their
// rows keep their keys, data, texts, heights, expansion and statuses, and every
// pointer to them stays good. One rule for both editor windows; each then shows
// the field again from its record by its own rules.
//
// Trusts both windows' layout: a node's row carries the id its key names
// (editing/NodeKey.h) and a field's subfield rows stand under its row, the last
// one the row of its last subfield node. Works on the models handed in and keeps
// nothing.

namespace platform {
class GridModel;
class KeyedTreeModel;
class TreeNode;
}

#include <QtGlobal>

namespace editing {

// The grid row below the heading that carries id as its row data; 0 for none,
// and for id 0, which a waiting row carries and no node names.
int gridrowof(const platform::GridModel& grid, qint64 id);

// Moves fieldNode to place (0-based) among its parent's children, its rows with
// it. Answers the field row's grid row afterwards; 0, and nothing moves, for no
// node, a node without a row, or a place outside its siblings.
int movefieldviews(platform::KeyedTreeModel& tree, platform::GridModel& grid, platform::TreeNode* fieldNode,
                   int place);

} // namespace editing
