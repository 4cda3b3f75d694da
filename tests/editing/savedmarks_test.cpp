// What a save leaves marked: rows and nodes that told an edit are plain again,
// field rows and subfield rows each marked at their own level; the record row
// and rows of no edit are left alone.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/GridColumns.h"
#include "editing/SavedMarks.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

using platform::KeyedTreeModel;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

TEST(SavedMarks, EditedRowsAndNodesArePlainAgain)
{
    platform::GridModel grid;
    grid.setCols(editing::GridColumnCount);
    grid.setRows(1);
    // row: code cell, status word
    const QList<QPair<QString, QString>> rows = {{"", "add"},     {"", "unmodify"}, {"|a", "update"},
                                                 {"|b", "ERROR"}, {"", "update"},   {"|a", "add"}};
    grid.addRow({QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("add")}, 1);
    for (const auto& [code, status] : rows)
        grid.addRow({QString(), QString(), QString(), QString(), code, QString(), status}, grid.rows());
    KeyedTreeModel tree;
    platform::TreeNode* root = tree.add(nullptr, KeyedTreeModel::Relation::Last, QStringLiteral("u1"),
                                        QStringLiteral("记录"), QStringLiteral("add"));
    const QStringList images = {"add", "closed", "update", "open"};
    for (int i = 0; i < images.size(); ++i)
        tree.add(root, KeyedTreeModel::Relation::Child, QStringLiteral("u%1").arg(i + 2), QStringLiteral("f"),
                 images[i]);

    QStringList marked;
    editing::marksaved(
        grid, tree, [&grid](int row) { return editing::statusofword(grid.text(row, editing::ColStatus)); },
        [&marked](int row, editing::RowKind kind) {
            marked << QStringLiteral("%1:%2").arg(row).arg(kind == editing::RowKind::Field ? "field" : "subfield");
        });
    // Rows 2 to 7 as listed; row 1, the record's, keeps its mark.
    EXPECT_EQ(marked, QStringList({"2:field", "4:subfield", "6:field", "7:subfield"}));
    QStringList shown;
    for (int i = 1; i <= tree.count(); ++i)
        shown << tree.nodeAt(i)->image().toString();
    EXPECT_EQ(shown, QStringList({"add", "closed", "closed", "closed", "open"}));
}

} // namespace
