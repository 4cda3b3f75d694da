#include "editing/FieldViewsMove.h"

#include "editing/NodeKey.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

#include <algorithm>

namespace editing {

namespace {

using platform::GridModel;
using platform::TreeNode;

// The grid row whose data names the node's id; 0 for none.
int rowof(const GridModel& grid, const TreeNode* node)
{
    return gridrowof(grid, keyrowid(node->key()));
}

// The node's last row: that of its last descendant, else its own.
int lastrowof(const GridModel& grid, const TreeNode* node)
{
    const TreeNode* last = node;
    while (last->lastChild())
        last = last->lastChild();
    const int row = last == node ? 0 : rowof(grid, last);
    return row > 0 ? row : rowof(grid, node);
}

} // namespace

int gridrowof(const GridModel& grid, qint64 id)
{
    for (int row = 1; id != 0 && row < grid.rows(); ++row) {
        if (grid.rowData(row).toLongLong() == id)
            return row;
    }
    return 0;
}

int movefieldviews(platform::KeyedTreeModel& tree, GridModel& grid, TreeNode* fieldNode, int place)
{
    const int row = fieldNode ? rowof(grid, fieldNode) : 0;
    if (row == 0 || !tree.moveAmongSiblings(fieldNode, place))
        return 0;
    const int count = std::max(lastrowof(grid, fieldNode), row) + 1 - row;
    // In front of the field that now follows it, else behind the rows of the one it follows.
    int before = fieldNode->next() ? rowof(grid, fieldNode->next()) : 0;
    if (before == 0 && fieldNode->previous()) {
        const int last = lastrowof(grid, fieldNode->previous());
        before = last > 0 ? last + 1 : 0;
    }
    if (before == 0 || !grid.moveGridRows(row, count, before))
        return row;
    return before > row ? before - count : before;
}

} // namespace editing
