/*
 * Brings one field's tree nodes and grid rows into line with a wanted list of ids. show answers
 * early when nothing differs; otherwise it drops the nodes no longer wanted, puts the kept ones in
 * order, and then walks the list to fill the gaps. That sequence matters, because the filling step
 * compares tree position i with id i and relies on the kept nodes already standing in wanted
 * order. Row numbers are looked up afresh from node keys at each step, since removing, adding and
 * sorting rows shift them.
 */
#include "editor/SubfieldViews.h"

#include "editor/EditActions.h"
#include "editor/TreeNavigator.h"
#include "editing/NodeImage.h"
#include "editing/NodeKey.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace editor {

using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

qint64 nodeid(const TreeNode* node)
{
    return editing::keyrowid(node->key());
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
    return TreeNavigator(m_ctx).getgridrow(node->key());
}

bool SubfieldViews::stands(const TreeNode* fieldNode, const QList<qint64>& ids)
{
    return childids(fieldNode) == ids;
}

bool SubfieldViews::show(TreeNode* fieldNode, int row, const QList<qint64>& ids,
                         const std::function<ShownSubfield(int)>& made, NewRows newRows)
{
    if (stands(fieldNode, ids))
        return false;
    const int gone = removeGone(fieldNode, ids);
    const int moved = order(fieldNode, ids);
    // childCount is read after the removals. Held 1,2 and wanted 1,3,2 is a lone arrival (3 == 2 +
    // 1); held 1,2 and wanted 1,3 is not, because 2 went.
    const bool oneCame = gone == 0 && moved == 0 && ids.size() == fieldNode->childCount() + 1;
    const RowStatus status = newRows == NewRows::AddedWhenAlone && oneCame ? RowStatus::Added : RowStatus::Updated;
    // With nodes 1,3 and ids 1,2,3, position 1 holds 3, so 2 goes in before it; position 2 then
    // finds 3 in place.
    for (int i = 0; i < ids.size(); ++i) {
        TreeNode* next = fieldNode->child(i);
        if (next && nodeid(next) == ids.at(i))
            continue;
        const TreeNode* last = fieldNode->lastChild();
        // The + 1 belongs to the append case alone: a new row takes over the row of the node it
        // precedes, or goes below the last subfield, or below the field's own row when there is
        // none.
        const int at = next ? gridrow(next) : (last ? gridrow(last) : row) + 1;
        m_ctx.grid.setRowHeight(place(fieldNode, next, at, made(i), status), 0);
    }
    return true;
}

int SubfieldViews::place(TreeNode* fieldNode, TreeNode* before, int row, const ShownSubfield& made,
                         RowStatus status)
{
    const QString key = editing::nodekey(made.id);
    KeyedTreeModel& tree = m_ctx.tree;
    const QString image = editing::statusword(status);
    TreeNode* node = before ? tree.add(before, KeyedTreeModel::Relation::Previous, key, made.code, image)
                            : tree.add(fieldNode, KeyedTreeModel::Relation::Child, key, made.code, image);
    tree.setTag(node, shell::subfieldKey(false, made.code));
    const int at = m_ctx.grid.addRow(
        {QString(), made.caption, QString(), QString(), made.code, made.data, QString()}, row);
    // The row must carry the id before gridrow can find it from the node's key.
    m_ctx.grid.setRowData(at, made.id);
    m_actions.setrowstatus(at, RowKind::Subfield, status);
    if (status == RowStatus::Added) {
        editing::setnodeimage(tree, node, RowKind::Subfield, RowStatus::Added);
        m_ctx.state.selection.newnode = node;
    }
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
        // Looked up first, because the key is gone once the node is removed.
        const int subRow = gridrow(child);
        removeTreeNode(m_ctx, child);
        // getgridrow answers 0 for no row; removing that would take an unrelated row away.
        if (subRow >= 2)
            m_ctx.grid.removeGridRows(subRow);
        ++gone;
    }
    return gone;
}

// Held 1,2,3 and wanted 3,1,2 counts one move; wanted 2,3,1 counts two, since 2 and then 3 are
// pulled forward past 1.
int SubfieldViews::order(TreeNode* fieldNode, const QList<qint64>& ids)
{
    const QList<qint64> heldList = childids(fieldNode);
    const QSet<qint64> held(heldList.begin(), heldList.end());
    QList<qint64> wanted;
    for (const qint64 id : ids) {
        if (held.contains(id))
            wanted << id;
    }
    QList<TreeNode*> moved;
    for (int i = 0; i < wanted.size(); ++i) {
        int from = i;
        while (from < fieldNode->childCount() && nodeid(fieldNode->child(from)) != wanted.at(i))
            ++from;
        // The search runs off the end when ids repeats an id that one node carries; nothing moves
        // then.
        if (from == i || from == fieldNode->childCount())
            continue;
        moved << fieldNode->child(from);
        m_ctx.tree.moveAmongSiblings(moved.last(), i);
    }
    if (moved.isEmpty())
        return 0;
    placeRows(fieldNode);
    for (TreeNode* node : moved) {
        m_actions.setrowstatus(gridrow(node), RowKind::Subfield, RowStatus::Updated);
        editing::setnodeimage(m_ctx.tree, node, RowKind::Subfield, RowStatus::Updated);
    }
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
    // Rows 7,5,6 in node order give 7 to 5, 5 to 6 and 6 to 7. Rows outside the map compare by
    // their own number.
    QHash<int, int> goesTo;
    for (int i = 0; i < rows.size(); ++i)
        goesTo.insert(rows.at(i), places.at(i));
    m_ctx.grid.sortRowsBy([&goesTo](int a, int b) { return goesTo.value(a, a) < goesTo.value(b, b); });
}

} // namespace editor
