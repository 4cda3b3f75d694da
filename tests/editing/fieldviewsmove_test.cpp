// A field's views moved where the record moves the field: its node among the
// record root's children, its field and subfield rows with it, nothing made again
// (the same nodes, their expansion, the rows' data and heights), the grid in tree
// order afterwards, and a move that has no place changing nothing.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "ShownViews.h"
#include "editing/FieldViewsMove.h"

#include <QHash>

using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// A record of four fields (ids 10, 20, 30, 40) with 2, 0, 1 and 3 subfields, the
// subfield rows folded but field 30's, which is open with a height of its own.
struct Shown : editingtest::ShownViews
{
    Shown() : ShownViews({{10, 11, 12}, {20}, {30, 31}, {40, 41, 42, 43}}, 2)
    {
        for (const qint64 id : {11, 12, 41, 42, 43})
            grid.setRowHeight(gridRow(id), 0);
        tree.setExpanded(node(30), true);
        grid.setRowHeight(gridRow(31), 480);
    }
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
