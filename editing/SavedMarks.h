#pragma once
// The marks a save leaves in an editor window's views, one rule for both
// windows: every row still telling an edit ("add", "update": RowStatus.h)
// turns "unmodify", and every node whose image tells one shows plain
// ("closed") again, so no row claims a change the file already holds. Where a
// row keeps its word and how its colour is set are each window's, handed in.

#include "editing/RowKind.h"
#include "editing/RowStatus.h"

#include <functional>

namespace platform {
class GridModel;
class KeyedTreeModel;
}

namespace editing {

// status(row): the status the row keeps; markunmodified(row, kind): the window
// sets Unmodified on a field row or a subfield row.
void marksaved(const platform::GridModel& grid, platform::KeyedTreeModel& tree,
               const std::function<RowStatus(int row)>& status,
               const std::function<void(int row, RowKind kind)>& markunmodified);

} // namespace editing
