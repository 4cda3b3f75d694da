// The rows a field copy takes from the record grid: the field row and as many
// rows below it as asked, columns 1 to 5, indicators with blanks, never
// beyond the grid's last row; and which nodes the clipboard takes at all.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/ClipboardRows.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

QString joined(const QList<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& cells : rows)
        lines << cells.join(QLatin1Char('/'));
    return lines.join(QLatin1Char(';'));
}

TEST(ClipboardRows, FieldRowsWithTheirSubfields)
{
    platform::GridModel grid(0, 7);
    grid.addRow({QStringLiteral("*"), QStringLiteral("编目字段")});
    grid.addRow({QString(), QStringLiteral("题名"), QStringLiteral("200"), QStringLiteral("1_"), QString(),
                 QStringLiteral("|a书名|b专著"), QStringLiteral("add")});
    grid.addRow(
        {QString(), QStringLiteral("正题名"), QString(), QString(), QStringLiteral("|a"), QStringLiteral("书名")});
    grid.addRow({QString(), QStringLiteral("一般资料标识"), QString(), QString(), QStringLiteral("|b"),
                 QStringLiteral("专著")});
    grid.addRow({QString(), QStringLiteral("个人名称"), QStringLiteral("701"), QStringLiteral("__"), QString(),
                 QStringLiteral("|a张_三")});
    grid.addRow({QString(), QStringLiteral("附注"), QStringLiteral("300"), QStringLiteral("  "), QString(),
                 QStringLiteral("|a附注")});

    struct Case
    {
        const char* name;
        int first;
        int offset;
        const char* rows;
    };
    const Case cases[] = {
        {"a field and its two subfields", 1, 2,
         "题名/200/1 //|a书名|b专著;正题名///|a/书名;一般资料标识///|b/专著"},
        {"a field without subfields; a \"_\" in the content stays", 4, 0, "个人名称/701/  //|a张_三"},
        {"blanks stay blanks", 5, 0, "附注/300/  //|a附注"},
        {"not beyond the last row", 4, 3, "个人名称/701/  //|a张_三;附注/300/  //|a附注"},
        {"below the grid", 6, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(editing::clipboardrows(grid, c.first, c.offset)), QString::fromUtf8(c.rows)) << c.name;
}

// The leader is the record's head, no field: pasted, it became a field tagged 000.
TEST(ClipboardRows, TheLeaderAndTheRecordRowAreNeverOnTheClipboard)
{
    using platform::KeyedTreeModel;
    KeyedTreeModel tree;
    platform::TreeNode* root = tree.add(nullptr, KeyedTreeModel::Relation::Last, QStringLiteral("u1"),
                                        QStringLiteral("记录"));
    tree.setTag(root, QStringLiteral(" "));
    struct Case
    {
        const char* tag;
        bool field;
        bool taken;
    };
    const Case cases[] = {{"000", true, false}, {"001", true, true}, {"200", true, true}, {"|a", false, true}};
    platform::TreeNode* field = nullptr;
    int id = 2;
    for (const Case& c : cases) {
        platform::TreeNode* parent = c.field ? root : field;
        platform::TreeNode* node = tree.add(parent, KeyedTreeModel::Relation::Child,
                                            QStringLiteral("u%1").arg(id++), QString::fromUtf8(c.tag));
        tree.setTag(node, QString::fromUtf8(c.tag));
        if (c.field)
            field = node;
        EXPECT_EQ(editing::clipboardnode(node), c.taken) << c.tag;
        if (c.field) {
            EXPECT_EQ(editing::clipboardtag(QString::fromUtf8(c.tag)), c.taken) << c.tag;
        }
    }
    EXPECT_FALSE(editing::clipboardnode(root));
    EXPECT_FALSE(editing::clipboardnode(nullptr));
}

} // namespace
