#pragma once
// Makes a new field's views where the record placed the field: its node at the
// field's index among the record root's children as the document holds them
// (the root's nodes stand for the record's fields one for one, in its order),
// its row just above the row of the field that now follows it, else at the end,
// so the grid stays in tree order; then a node and row under it for each of its
// subfields, in the order given, placed by SubfieldViews. The one rule both
// editor windows make an added, pasted or built field's views by; what differs
// between them comes in as their FieldLook (editing/FieldLook.h) and
// SubfieldLook (editing/SubfieldLook.h).
//
// Works on the models handed in and keeps nothing. Trusts both windows' layout:
// each field node has its row, carrying the id its key names (editing/NodeKey.h),
// and a field's subfield rows stand under its row.

#include "editing/FieldLook.h"
#include "editing/SubfieldLook.h"

#include <QList>

namespace platform {
class GridModel;
class KeyedTreeModel;
class TreeNode;
}

namespace editing {

// Where a new field's views go: its node in front of before (the root's last
// child when null), its row at row.
struct FieldViewsPlace
{
    platform::TreeNode* before = nullptr;
    int row = 0;
};

class FieldViews
{
public:
    FieldViews(platform::KeyedTreeModel& tree, platform::GridModel& grid, FieldLook& look,
               SubfieldLook& subfieldLook)
        : m_tree(tree), m_grid(grid), m_look(look), m_subfieldLook(subfieldLook)
    {
    }

    // Where the views of the field at index (0-based, as the document holds it)
    // go, before they are made: an index past the root's children, or below 0,
    // goes at the end.
    static FieldViewsPlace placeof(const platform::GridModel& grid, const platform::TreeNode* root, int index);
    // Makes field's node and row at index under root, marked by the look, then
    // subfields' nodes and rows under them. Answers the field's node; null, and
    // nothing is made, without a root.
    platform::TreeNode* add(platform::TreeNode* root, int index, const ShownField& field,
                            const QList<ShownSubfield>& subfields);

private:
    platform::KeyedTreeModel& m_tree;
    platform::GridModel& m_grid;
    FieldLook& m_look;
    SubfieldLook& m_subfieldLook;
};

} // namespace editing
