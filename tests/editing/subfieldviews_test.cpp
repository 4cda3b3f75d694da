// A field's subfields shown again by the rule both editor windows share: the
// nodes and rows of the subfields still wanted stay (the same node objects, their
// rows' heights and texts), the gone ones go after the window forgot them, the
// moved ones move with their rows, the new ones go in at their place marked as
// the window's look marks them; the grid stays in tree order and the other
// fields' rows stay where they were.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "ShownViews.h"
#include "editing/FieldViewsMove.h"
#include "editing/SubfieldViews.h"

#include <QHash>
#include <QMap>

using editing::RowStatus;
using editing::ShownSubfield;
using editing::SubfieldViews;
using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// A look that writes down what the rule asked of it.
struct NotingLook : editing::SubfieldLook
{
    explicit NotingLook(const KeyedTreeModel& model) : tree(model) {}
    QStringList cells(const ShownSubfield& made) const override { return {made.code, made.caption, made.data}; }
    QString image(RowStatus status) const override { return editing::statusword(status); }
    void made(int row, TreeNode* node, RowStatus status) override
    {
        madeRows.insert(editing::keyrowid(node->key()), status);
        madeAt.insert(editing::keyrowid(node->key()), row);
    }
    void moved(int, TreeNode* node) override { movedIds << editing::keyrowid(node->key()); }
    int newRowHeight() const override { return 0; }
    void forget(const TreeNode* node) override
    {
        // Asked while the node still stands in the tree.
        if (tree.indexOf(node) > 0)
            forgotten << editing::keyrowid(node->key());
    }

    const KeyedTreeModel& tree;
    QMap<qint64, RowStatus> madeRows;
    QMap<qint64, int> madeAt;
    QList<qint64> movedIds;
    QList<qint64> forgotten;
};

// A record of three fields as both windows show one: field 10 with subfields 11,
// 12 and 13 (rows at heights of their own), field 20 with 21, field 30 with none.
struct Shown : editingtest::ShownViews
{
    Shown() : ShownViews({{10, 11, 12, 13}, {20, 21}, {30}}, 3)
    {
        for (const qint64 id : {11, 12, 13, 21})
            grid.setRowHeight(gridRow(id), int(300 + id));
    }
};

const QList<qint64> kHeld = {11, 12, 13, 21};

} // namespace

TEST(SubfieldViews, KeepsWhatStillStandsAndPlacesTheRest)
{
    using NewRows = SubfieldViews::NewRows;
    struct Case
    {
        const char* name;
        qint64 field;
        QList<qint64> wanted;
        NewRows newRows;
        QList<qint64> order; // nodes and rows afterwards
        QList<qint64> forgotten;
        QList<qint64> moved;
        QMap<qint64, RowStatus> made;
    };
    const RowStatus added = RowStatus::Added;
    const RowStatus updated = RowStatus::Updated;
    const Case cases[] = {
        {"as shown", 10, {11, 12, 13}, NewRows::AddedWhenAlone, {10, 11, 12, 13, 20, 21, 30}, {}, {}, {}},
        {"one gone", 10, {11, 13}, NewRows::AddedWhenAlone, {10, 11, 13, 20, 21, 30}, {12}, {}, {}},
        {"one new alone, among them",
         10,
         {11, 14, 12, 13},
         NewRows::AddedWhenAlone,
         {10, 11, 14, 12, 13, 20, 21, 30},
         {},
         {},
         {{14, added}}},
        {"one new alone, shown as updated",
         10,
         {11, 12, 13, 14},
         NewRows::Updated,
         {10, 11, 12, 13, 14, 20, 21, 30},
         {},
         {},
         {{14, updated}}},
        {"one moved up", 10, {13, 11, 12}, NewRows::AddedWhenAlone, {10, 13, 11, 12, 20, 21, 30}, {}, {13}, {}},
        {"gone, moved and new together",
         10,
         {13, 15, 11},
         NewRows::AddedWhenAlone,
         {10, 13, 15, 11, 20, 21, 30},
         {12},
         {13},
         {{15, updated}}},
        {"all gone, others new",
         10,
         {16, 17},
         NewRows::AddedWhenAlone,
         {10, 16, 17, 20, 21, 30},
         {13, 12, 11},
         {},
         {{16, updated}, {17, updated}}},
        {"all gone", 10, {}, NewRows::AddedWhenAlone, {10, 20, 21, 30}, {13, 12, 11}, {}, {}},
        {"a first subfield alone, at the last field",
         30,
         {31},
         NewRows::AddedWhenAlone,
         {10, 11, 12, 13, 20, 21, 30, 31},
         {},
         {},
         {{31, added}}},
        {"two first subfields",
         30,
         {31, 32},
         NewRows::AddedWhenAlone,
         {10, 11, 12, 13, 20, 21, 30, 31, 32},
         {},
         {},
         {{31, updated}, {32, updated}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        NotingLook look(shown.tree);
        QHash<qint64, TreeNode*> held;
        for (const qint64 id : kHeld)
            held.insert(id, shown.node(id));
        QList<qint64> asked;
        const auto made = [&](int i) {
            asked << c.wanted.at(i);
            return ShownSubfield{c.wanted.at(i), QStringLiteral("caption"), QStringLiteral("|%1").arg(i),
                                 QStringLiteral("data%1").arg(c.wanted.at(i))};
        };
        QList<qint64> before;
        for (int i = 0; i < shown.node(c.field)->childCount(); ++i)
            before << editing::keyrowid(shown.node(c.field)->child(i)->key());
        const bool changed = SubfieldViews(shown.tree, shown.grid, look)
                                 .show(shown.node(c.field), shown.gridRow(c.field), c.wanted, made, c.newRows);
        EXPECT_EQ(changed, before != c.wanted);
        EXPECT_EQ(shown.nodes(), c.order);
        EXPECT_EQ(shown.rows(), c.order);
        EXPECT_EQ(look.forgotten, c.forgotten);
        EXPECT_EQ(look.movedIds, c.moved);
        EXPECT_EQ(look.madeRows, c.made);
        // Only the rows made were asked for; each shows what it was given, as high as the look says.
        EXPECT_EQ(asked, c.made.keys());
        for (const qint64 id : c.made.keys()) {
            const int row = shown.gridRow(id);
            EXPECT_EQ(look.madeAt.value(id), row) << id;
            EXPECT_EQ(shown.grid.text(row, 2), QStringLiteral("data%1").arg(id)) << id;
            EXPECT_EQ(shown.grid.rowHeight(row), 0) << id;
            EXPECT_EQ(shown.node(id)->image().toString(), editing::statusword(c.made.value(id))) << id;
        }
        // What stays is what was there: the same nodes, rows, heights and texts.
        for (const qint64 id : kHeld) {
            if (c.forgotten.contains(id))
                continue;
            EXPECT_EQ(shown.node(id), held.value(id)) << id;
            EXPECT_EQ(shown.grid.rowHeight(shown.gridRow(id)), int(300 + id)) << id;
            EXPECT_EQ(shown.grid.text(shown.gridRow(id), 0), QString::number(id)) << id;
        }
    }
}

TEST(SubfieldViews, PlacesANewSubfieldInFrontOfAnother)
{
    Shown shown;
    NotingLook look(shown.tree);
    const int row = SubfieldViews(shown.tree, shown.grid, look)
                        .place(shown.node(10), shown.node(12), shown.gridRow(12),
                               {18, QStringLiteral("caption"), QStringLiteral("|b"), QStringLiteral("new")},
                               RowStatus::Added);
    EXPECT_EQ(shown.nodes(), (QList<qint64>{10, 11, 18, 12, 13, 20, 21, 30}));
    EXPECT_EQ(shown.rows(), shown.nodes());
    EXPECT_EQ(row, shown.gridRow(18));
    EXPECT_EQ(shown.grid.text(row, 0), QStringLiteral("|b"));
    EXPECT_EQ(shown.node(18)->text(), QStringLiteral("|b"));
    EXPECT_EQ(look.madeRows, (QMap<qint64, RowStatus>{{18, RowStatus::Added}}));
}
