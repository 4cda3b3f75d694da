// A field's views moved where the record moves the field: its node among the
// record root's children, its field and subfield rows with it, nothing made again
// (the same nodes, their expansion, the rows' data and heights), the grid in tree
// order afterwards, and a move that has no place changing nothing.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/FieldViewsMove.h"
#include "editing/NodeKey.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QAbstractItemModelTester>
#include <QHash>

using platform::GridModel;
using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// A record of four fields (ids 10, 20, 30, 40) with 2, 0, 1 and 3 subfields, shown
// as both windows show one: a heading row, the record's row, then each field's row
// and its subfield rows under it, each row carrying its node's id.
struct Shown
{
    Shown()
    {
        grid.setCols(2);
        grid.addRow({QStringLiteral("heading")});
        grid.setFixedRows(1);
        root = tree.add(nullptr, KeyedTreeModel::Relation::Last, editing::nodekey(editing::kRecordRowId),
                        "record");
        addRow(editing::kRecordRowId);
        const QList<QList<qint64>> fields = {{10, 11, 12}, {20}, {30, 31}, {40, 41, 42, 43}};
        for (const QList<qint64>& ids : fields) {
            TreeNode* field = add(root, ids.first());
            for (const qint64 id : ids.mid(1)) {
                add(field, id);
                grid.setRowHeight(gridRow(id), 0);
            }
        }
        tree.setExpanded(tree.find(editing::nodekey(30)), true);
        grid.setRowHeight(gridRow(31), 480);
    }
    TreeNode* add(TreeNode* parent, qint64 id)
    {
        TreeNode* node = tree.add(parent, KeyedTreeModel::Relation::Child, editing::nodekey(id),
                                  QString::number(id));
        addRow(id);
        return node;
    }
    void addRow(qint64 id) { grid.setRowData(grid.addRow({QString::number(id)}), id); }
    int gridRow(qint64 id) const
    {
        for (int row = 0; row < grid.rows(); ++row)
            if (grid.rowData(row).toLongLong() == id)
                return row;
        return -1;
    }
    TreeNode* node(qint64 id) const { return tree.find(editing::nodekey(id)); }
    // The ids of the rows below the record's, in grid order.
    QList<qint64> rows() const
    {
        QList<qint64> ids;
        for (int row = 2; row < grid.rows(); ++row)
            ids << grid.rowData(row).toLongLong();
        return ids;
    }
    // The ids of the root's nodes and theirs, in tree order.
    QList<qint64> nodes() const
    {
        QList<qint64> ids;
        for (int i = 0; i < root->childCount(); ++i) {
            const TreeNode* field = root->child(i);
            ids << editing::keyrowid(field->key());
            for (int j = 0; j < field->childCount(); ++j)
                ids << editing::keyrowid(field->child(j)->key());
        }
        return ids;
    }

    GridModel grid;
    KeyedTreeModel tree;
    QAbstractItemModelTester gridWatch{&grid, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester treeWatch{&tree, QAbstractItemModelTester::FailureReportingMode::Fatal};
    TreeNode* root = nullptr;
};

const QList<qint64> kAsShown = {10, 11, 12, 20, 30, 31, 40, 41, 42, 43};

} // namespace

TEST(FieldViewsMove, TheNodeAndItsRowsGoWhereTheRecordHoldsTheField)
{
    struct Case
    {
        const char* name;
        qint64 field;
        int place;
        int row; // the field row's afterwards; 0: nothing moved
        QList<qint64> order;
    };
    const Case cases[] = {
        {"a field with a subfield up to the first place", 30, 0, 2, {30, 31, 10, 11, 12, 20, 40, 41, 42, 43}},
        {"a field with subfields down past a field with one", 10, 2, 5, {20, 30, 31, 10, 11, 12, 40, 41, 42, 43}},
        {"a field without subfields to the end", 20, 3, 11, {10, 11, 12, 30, 31, 40, 41, 42, 43, 20}},
        {"the last field to the first place", 40, 0, 2, {40, 41, 42, 43, 10, 11, 12, 20, 30, 31}},
        {"one place down", 20, 2, 7, {10, 11, 12, 30, 31, 20, 40, 41, 42, 43}},
        {"where it stands", 30, 2, 6, kAsShown},
        {"a place past the root's children", 30, 4, 0, kAsShown},
        {"a place before the first", 30, -1, 0, kAsShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        QHash<qint64, TreeNode*> held;
        QHash<qint64, int> heights;
        for (const qint64 id : kAsShown) {
            held.insert(id, shown.node(id));
            heights.insert(id, shown.grid.rowHeight(shown.gridRow(id)));
        }
        EXPECT_EQ(editing::movefieldviews(shown.tree, shown.grid, shown.node(c.field), c.place), c.row);
        EXPECT_EQ(shown.nodes(), c.order);
        EXPECT_EQ(shown.rows(), c.order);
        for (const qint64 id : kAsShown) {
            EXPECT_EQ(shown.node(id), held.value(id)) << id;
            EXPECT_EQ(shown.grid.rowHeight(shown.gridRow(id)), heights.value(id)) << id;
            EXPECT_EQ(shown.grid.text(shown.gridRow(id), 0), QString::number(id)) << id;
        }
        EXPECT_TRUE(shown.node(30)->expanded());
        EXPECT_FALSE(shown.node(10)->expanded());
    }
}

TEST(FieldViewsMove, NoNodeOrNoRowMovesNothing)
{
    Shown shown;
    EXPECT_EQ(editing::movefieldviews(shown.tree, shown.grid, nullptr, 0), 0);
    // A node the grid has no row for.
    TreeNode* rowless = shown.tree.add(shown.root, KeyedTreeModel::Relation::Child, editing::nodekey(50), "50");
    EXPECT_EQ(editing::movefieldviews(shown.tree, shown.grid, rowless, 0), 0);
    EXPECT_EQ(shown.root->child(4), rowless);
    EXPECT_EQ(shown.rows(), kAsShown);
}
