// A new field's views made where the record placed the field, by the rule both
// editor windows share: its node at the field's index among the record root's
// children, its row just above the next field's row (a waiting row in front of
// that field stays in front of the new one) or at the end, its subfield nodes and
// rows under it in the order given, everything marked, shown and sized as the
// window's look says; the other views stay as they were, and a broken layout or a
// missing root makes nothing in the wrong place.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "ShownViews.h"
#include "editing/FieldViews.h"

#include <QMap>

using editing::FieldViews;
using editing::RowStatus;
using editing::ShownField;
using editing::ShownSubfield;
using platform::TreeNode;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// A field look that writes down what the rule asked of it.
struct NotingFieldLook : editing::FieldLook
{
    QString image() const override { return QStringLiteral("field-image"); }
    void made(int row, TreeNode* node) override
    {
        madeRow = row;
        madeNode = node;
    }
    RowStatus subfieldStatus() const override { return RowStatus::Added; }
    int subfieldRowHeight() const override { return 0; }

    int madeRow = -1;
    TreeNode* madeNode = nullptr;
};

// A subfield look that writes down the subfields made and how.
struct NotingSubfieldLook : editing::SubfieldLook
{
    QStringList cells(const ShownSubfield& made) const override { return {made.code, made.caption, made.data}; }
    QString image(RowStatus status) const override { return editing::statusword(status); }
    void made(int row, TreeNode* node, RowStatus status) override
    {
        madeAt.insert(editing::keyrowid(node->key()), row);
        statuses.insert(editing::keyrowid(node->key()), status);
    }
    void moved(int, TreeNode*) override { ADD_FAILURE() << "a new field's subfields move nowhere"; }
    int newRowHeight() const override { return 555; }
    void forget(const TreeNode*) override { ADD_FAILURE() << "a new field's views remove nothing"; }

    QMap<qint64, int> madeAt;
    QMap<qint64, RowStatus> statuses;
};

// A record of three fields as both windows show one: field 10 with subfields 11
// and 12, field 20 with 21, field 30 with none.
struct Shown : editingtest::ShownViews
{
    Shown() : ShownViews({{10, 11, 12}, {20, 21}, {30}}, 3) {}
};

ShownField newField()
{
    return {50,
            QStringLiteral("500"),
            {QStringLiteral("500"), QStringLiteral("caption"), QStringLiteral("content")}};
}

} // namespace

TEST(FieldViews, TheNewFieldStandsAtItsRecordIndexInTreeAndGrid)
{
    enum class Layout { AsShown, WaitingRowInFrontOf20, NodeOf20WithoutRow };
    struct Case
    {
        const char* name;
        Layout layout;
        int index;
        QList<qint64> subfields;
        QList<qint64> nodes; // the tree afterwards
        QList<qint64> rows;  // the grid afterwards, 0 for a waiting row
    };
    const Case cases[] = {
        {"first", Layout::AsShown, 0, {}, {50, 10, 11, 12, 20, 21, 30}, {50, 10, 11, 12, 20, 21, 30}},
        {"in front of the second",
         Layout::AsShown,
         1,
         {51, 52},
         {10, 11, 12, 50, 51, 52, 20, 21, 30},
         {10, 11, 12, 50, 51, 52, 20, 21, 30}},
        {"last", Layout::AsShown, 3, {51}, {10, 11, 12, 20, 21, 30, 50, 51}, {10, 11, 12, 20, 21, 30, 50, 51}},
        {"an index past the fields goes at the end",
         Layout::AsShown,
         9,
         {},
         {10, 11, 12, 20, 21, 30, 50},
         {10, 11, 12, 20, 21, 30, 50}},
        {"an index below 0 goes at the end",
         Layout::AsShown,
         -1,
         {},
         {10, 11, 12, 20, 21, 30, 50},
         {10, 11, 12, 20, 21, 30, 50}},
        {"a waiting row in front of the next field stays in front of the new one",
         Layout::WaitingRowInFrontOf20,
         1,
         {51},
         {10, 11, 12, 50, 51, 20, 21, 30},
         {10, 11, 12, 0, 50, 51, 20, 21, 30}},
        {"a next node without its row: at the end, never above the record's row",
         Layout::NodeOf20WithoutRow,
         1,
         {51},
         {10, 11, 12, 20, 21, 30, 50, 51},
         {10, 11, 12, 21, 30, 50, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        if (c.layout == Layout::WaitingRowInFrontOf20)
            shown.grid.setRowData(shown.grid.addRow({QStringLiteral("waiting")}, shown.gridRow(20)), 0);
        if (c.layout == Layout::NodeOf20WithoutRow)
            shown.grid.removeGridRows(shown.gridRow(20));
        QMap<qint64, TreeNode*> held;
        for (const qint64 id : {10, 11, 12, 20, 21, 30})
            held.insert(id, shown.node(id));
        QList<ShownSubfield> subfields;
        for (const qint64 id : c.subfields)
            subfields << ShownSubfield{id, QStringLiteral("caption%1").arg(id), QStringLiteral("|%1").arg(id - 50),
                                       QStringLiteral("data%1").arg(id)};
        NotingFieldLook look;
        NotingSubfieldLook subfieldLook;

        TreeNode* node =
            FieldViews(shown.tree, shown.grid, look, subfieldLook).add(shown.root, c.index, newField(), subfields);

        ASSERT_NE(node, nullptr);
        EXPECT_EQ(shown.nodes(), c.nodes);
        EXPECT_EQ(shown.rows(), c.rows);
        // The field's node and row show what was handed in, marked by the look.
        EXPECT_EQ(node, shown.node(50));
        EXPECT_EQ(node->text(), QStringLiteral("500"));
        EXPECT_EQ(node->tag().toString(), QStringLiteral("500"));
        EXPECT_EQ(node->image().toString(), QStringLiteral("field-image"));
        EXPECT_EQ(look.madeNode, node);
        EXPECT_EQ(look.madeRow, shown.gridRow(50));
        EXPECT_EQ(shown.grid.text(look.madeRow, 2), QStringLiteral("content"));
        // Each subfield is made in order under it, with the status and height the field's look gives.
        for (const qint64 id : c.subfields) {
            const int row = shown.gridRow(id);
            EXPECT_EQ(shown.node(id)->parent(), node) << id;
            EXPECT_EQ(subfieldLook.madeAt.value(id), row) << id;
            EXPECT_EQ(subfieldLook.statuses.value(id), RowStatus::Added) << id;
            EXPECT_EQ(shown.grid.rowHeight(row), 0) << id;
            EXPECT_EQ(shown.grid.text(row, 1), QStringLiteral("caption%1").arg(id)) << id;
            EXPECT_EQ(shown.grid.text(row, 2), QStringLiteral("data%1").arg(id)) << id;
        }
        EXPECT_EQ(subfieldLook.madeAt.keys(), c.subfields);
        // The other views are the same objects as before.
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            EXPECT_EQ(shown.node(it.key()), it.value()) << it.key();
    }
}

TEST(FieldViews, WithoutARootNothingIsMade)
{
    Shown shown;
    NotingFieldLook look;
    NotingSubfieldLook subfieldLook;
    const QList<qint64> rows = shown.rows();
    EXPECT_EQ(FieldViews(shown.tree, shown.grid, look, subfieldLook).add(nullptr, 0, newField(), {}), nullptr);
    EXPECT_EQ(shown.rows(), rows);
    EXPECT_EQ(shown.node(50), nullptr);
    EXPECT_EQ(look.madeNode, nullptr);
}
