#pragma once
// The marks a save leaves in an editor window's views, one rule for both
// windows: every row still telling an edit ("add", "update": RowStatus.h)
// turns "unmodify", and every node whose image tells one shows plain
// ("closed") again, so no row claims a change the file already holds. Where a
// row keeps its word and how its colour is set are each window's, handed in.

#include <QString>

#include <functional>

namespace platform {
class GridModel;
class KeyedTreeModel;
}

namespace editing {

// status(row): the word the row keeps; markunmodified(row, level): the window
// sets "unmodify" on a field row (level 2) or a subfield row (level 3).
void marksaved(const platform::GridModel& grid, platform::KeyedTreeModel& tree,
               const std::function<QString(int row)>& status,
               const std::function<void(int row, int level)>& markunmodified);

} // namespace editing
