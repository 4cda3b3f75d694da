#pragma once
// Keeps a field's subfield nodes and their grid rows standing for the subfields
// a show wants, one by one, keyed by the id each row carries (editing/NodeKey.h):
// a node whose id is still wanted stays with its row (a TreeNode* of it stays
// good, and so do its image, its row's status and height, and the selection
// resting on it), the gone ones go, the moved ones move with their rows, the new
// ones go in at their place. The one rule every show of a field's subfields goes
// through, in both editor windows; what differs between them comes in as their
// SubfieldLook (editing/SubfieldLook.h).
//
// Works on the models handed in and keeps nothing. Trusts both windows' layout:
// each subfield node has its row, carrying the id its key names, and a field's
// subfield rows stand under its row.

#include "editing/SubfieldLook.h"

#include <QList>

#include <functional>

namespace platform {
class GridModel;
class KeyedTreeModel;
class TreeNode;
}

namespace editing {

class SubfieldViews
{
public:
    SubfieldViews(platform::KeyedTreeModel& tree, platform::GridModel& grid, SubfieldLook& look)
        : m_tree(tree), m_grid(grid), m_look(look)
    {
    }

    // How the rows a show makes are marked: each as updated, or as added when it is
    // the only change (a subfield that came alone), else updated.
    enum class NewRows { Updated, AddedWhenAlone };
    // Makes fieldNode's subfield nodes and rows (the field's row at row) stand for
    // ids, one by one; made(i) is what a new row for ids[i] shows, asked only for the
    // rows made. Answers whether anything was changed.
    bool show(platform::TreeNode* fieldNode, int row, const QList<qint64>& ids,
              const std::function<ShownSubfield(int)>& made, NewRows newRows);
    // A subfield's new row at row and node in front of before (at the end when null),
    // made with status and marked by the look. Answers the row.
    int place(platform::TreeNode* fieldNode, platform::TreeNode* before, int row, const ShownSubfield& made,
              RowStatus status);

private:
    int removeGone(platform::TreeNode* fieldNode, const QList<qint64>& ids);
    int order(platform::TreeNode* fieldNode, const QList<qint64>& ids);
    void placeRows(const platform::TreeNode* fieldNode);
    int gridrow(const platform::TreeNode* node) const;

    platform::KeyedTreeModel& m_tree;
    platform::GridModel& m_grid;
    SubfieldLook& m_look;
};

} // namespace editing
