/*
 * Brings one field's child nodes in line with a wanted id list in three passes: drop the nodes no
 * longer wanted, reorder those that stay, then fill the gaps from front to back. The order
 * matters, because once the kept nodes stand in wanted order a mismatch in the last pass means a
 * missing id. A node and its row are tied only by the id, so row numbers are looked up afresh
 * after changes instead of being remembered.
 */
#include "editing/SubfieldViews.h"

#include "editing/FieldViewsMove.h"
#include "editing/NodeKey.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace editing {

using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

qint64 nodeid(const TreeNode* node)
{
    return keyrowid(node->key());
}

QList<qint64> childids(const TreeNode* fieldNode)
{
    QList<qint64> ids;
    for (int i = 0; i < fieldNode->childCount(); ++i)
        ids << nodeid(fieldNode->child(i));
    return ids;
}

} // namespace

int SubfieldViews::gridrow(const TreeNode* node) const
{
    return gridrowof(m_grid, nodeid(node));
}

bool SubfieldViews::show(TreeNode* fieldNode, int row, const QList<qint64>& ids,
                         const std::function<ShownSubfield(int)>& made, NewRows newRows)
{
    // The lists are compared with their order, so a pure reordering counts as a change and a
    // repeated show does nothing.
    if (!fieldNode || childids(fieldNode) == ids)
        return false;
    const int gone = removeGone(fieldNode, ids);
    const int moved = order(fieldNode, ids);
    // Must be worked out before the loop adds children. With children 5, 6 and ids 5, 9, 6 it
    // holds, as 3 == 2 + 1; had a node been removed or moved as well, the new row would be marked
    // as updated.
    const bool oneCame = gone == 0 && moved == 0 && ids.size() == fieldNode->childCount() + 1;
    const RowStatus status = newRows == NewRows::AddedWhenAlone && oneCame ? RowStatus::Added : RowStatus::Updated;
    for (int i = 0; i < ids.size(); ++i) {
        TreeNode* next = fieldNode->child(i);
        if (next && nodeid(next) == ids.at(i))
            continue;
        const TreeNode* last = fieldNode->lastChild();
        // The + 1 belongs only to the case without a next node: a new row takes the next node's
        // own row, or else goes below the last subfield, or below the field's row when there are
        // no children.
        const int at = next ? gridrow(next) : (last ? gridrow(last) : row) + 1;
        m_grid.setRowHeight(place(fieldNode, next, at, made(i), status), m_look.newRowHeight());
    }
    return true;
}

int SubfieldViews::place(TreeNode* fieldNode, TreeNode* before, int row, const ShownSubfield& made,
                         RowStatus status)
{
    const QString key = nodekey(made.id);
    const QString image = m_look.image(status);
    TreeNode* node = before ? m_tree.add(before, KeyedTreeModel::Relation::Previous, key, made.code, image)
                            : m_tree.add(fieldNode, KeyedTreeModel::Relation::Child, key, made.code, image);
    m_tree.setTag(node, shell::subfieldKey(false, made.code));
    // The row addRow answers is the one used from here on, not the one asked for.
    const int at = m_grid.addRow(m_look.cells(made), row);
    m_grid.setRowData(at, made.id);
    m_look.made(at, node, status);
    return at;
}

int SubfieldViews::removeGone(TreeNode* fieldNode, const QList<qint64>& ids)
{
    int gone = 0;
    // Runs backwards so that a removal does not shift the children still to be visited.
    for (int i = fieldNode->childCount() - 1; i >= 0; --i) {
        TreeNode* child = fieldNode->child(i);
        if (ids.contains(nodeid(child)))
            continue;
        // The row is found through the node's key and the look is told about the node, so both
        // steps must come before the node is removed.
        const int subRow = gridrow(child);
        m_look.forget(child);
        m_tree.remove(child);
        if (subRow >= 2)
            m_grid.removeGridRows(subRow);
        ++gone;
    }
    return gone;
}

int SubfieldViews::order(TreeNode* fieldNode, const QList<qint64>& ids)
{
    const QList<qint64> heldList = childids(fieldNode);
    const QSet<qint64> held(heldList.begin(), heldList.end());
    QList<qint64> wanted;
    // Ids without a node yet are left out, so the positions below count kept nodes only.
    for (const qint64 id : ids) {
        if (held.contains(id))
            wanted << id;
    }
    QList<TreeNode*> moved;
    // Places before i are already settled. Children 1, 2, 3 wanted as 3, 1, 2 need one move: 3
    // goes to the front, and 1 and 2 then stand right.
    for (int i = 0; i < wanted.size(); ++i) {
        int from = i;
        while (from < fieldNode->childCount() && nodeid(fieldNode->child(from)) != wanted.at(i))
            ++from;
        // The search runs off the end when an id is wanted twice, since its one node is already
        // placed before i; the repeat is passed over.
        if (from == i || from == fieldNode->childCount())
            continue;
        moved << fieldNode->child(from);
        m_tree.moveAmongSiblings(moved.last(), i);
    }
    if (moved.isEmpty())
        return 0;
    // The rows must be settled before the look is called, so that it gets each node's final row.
    placeRows(fieldNode);
    for (TreeNode* node : moved)
        m_look.moved(gridrow(node), node);
    return int(moved.size());
}

void SubfieldViews::placeRows(const TreeNode* fieldNode)
{
    // The rows the field's subfield nodes have, in grid order, are handed out in node
    // order; every other row (a waiting new row among them too) keeps its place.
    QList<int> rows;
    for (int i = 0; i < fieldNode->childCount(); ++i) {
        const int subRow = gridrow(fieldNode->child(i));
        if (subRow >= 2)
            rows << subRow;
    }
    QList<int> places = rows;
    std::sort(places.begin(), places.end());
    if (places == rows)
        return;
    QHash<int, int> goesTo;
    for (int i = 0; i < rows.size(); ++i)
        goesTo.insert(rows.at(i), places.at(i));
    // Rows 7, 5, 6 in node order get places 5, 6, 7, so 7 sorts as 5, 5 as 6 and 6 as 7. A row not
    // in the map sorts as itself, and no two rows share a place.
    m_grid.sortRowsBy([&goesTo](int a, int b) { return goesTo.value(a, a) < goesTo.value(b, b); });
}

} // namespace editing
