/*
 * Goes over the grid and then the tree in two separate passes, so a row and its node are each
 * judged by their own word.
 */
#include "editing/SavedMarks.h"

#include "editing/GridColumns.h"
#include "editing/RowStatus.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editing {

void marksaved(const platform::GridModel& grid, platform::KeyedTreeModel& tree,
               const std::function<RowStatus(int row)>& status,
               const std::function<void(int row, RowKind kind)>& markunmodified)
{
    // Row 1 is the record's own row: nothing edited to mark there.
    for (int row = 2; row < grid.rows(); ++row) {
        // An empty code cell is what tells a field's row from a subfield's.
        if (showsedit(status(row)))
            markunmodified(row, grid.text(row, ColCode).isEmpty() ? RowKind::Field : RowKind::Subfield);
    }
    // Nodes are counted from 1 here, hence the <=; the first one is skipped.
    for (int i = 2; i <= tree.count(); ++i) {
        platform::TreeNode* node = tree.nodeAt(i);
        if (node && showsedit(statusofword(node->image().toString())))
            tree.setImage(node, QStringLiteral("closed"));
    }
}

} // namespace editing
