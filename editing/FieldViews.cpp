/*
 * Gives a new field its tree node and grid rows in one pass. placeof settles both positions from
 * the layout as it stands, then add makes the node, its row, and a node and row for each subfield
 * below, handing the row number on from step to step.
 */
#include "editing/FieldViews.h"

#include "editing/FieldViewsMove.h"
#include "editing/NodeKey.h"
#include "editing/SubfieldViews.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editing {

using platform::KeyedTreeModel;
using platform::TreeNode;

FieldViewsPlace FieldViews::placeof(const platform::GridModel& grid, const TreeNode* root, int index)
{
    TreeNode* before = root && index >= 0 && index < root->childCount() ? root->child(index) : nullptr;
    const int row = before ? gridrowof(grid, keyrowid(before->key())) : 0;
    // A following node without its row breaks the layout: the new field goes at the end then.
    if (row == 0)
        return {nullptr, grid.rows()};
    return {before, row};
}

TreeNode* FieldViews::add(TreeNode* root, int index, const ShownField& field,
                          const QList<ShownSubfield>& subfields)
{
    if (!root)
        return nullptr;
    // Must come before the node is made: afterwards the child at index would be the new node
    // itself, which has no row yet.
    const FieldViewsPlace at = placeof(m_grid, root, index);
    const QString key = nodekey(field.id);
    const QString image = m_look.image();
    TreeNode* node = at.before ? m_tree.add(at.before, KeyedTreeModel::Relation::Previous, key, field.tag, image)
                               : m_tree.add(root, KeyedTreeModel::Relation::Child, key, field.tag, image);
    m_tree.setTag(node, field.tag);
    int row = m_grid.addRow(field.cells, at.row);
    m_grid.setRowData(row, field.id);
    m_look.made(row, node);
    SubfieldViews views(m_tree, m_grid, m_subfieldLook);
    for (const ShownSubfield& made : subfields) {
        // Each subfield goes under the one before: with the field at row 5, the first is placed at
        // 6.
        row = views.place(node, nullptr, row + 1, made, m_look.subfieldStatus());
        m_grid.setRowHeight(row, m_look.subfieldRowHeight());
    }
    return node;
}

} // namespace editing
