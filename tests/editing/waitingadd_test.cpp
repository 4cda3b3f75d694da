// The add both windows keep while it waits for its tag or code: the cataloguing
// window follows the row it remembered, the authority window finds the row by its
// mark, and each keeps the row found; giving the add up, finishing it and
// forgetting it leave behind what each promises, no more.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/GridColumns.h"
#include "editing/WaitingAdd.h"
#include "platform/gui/GridModel.h"

#include <QStringList>

#include <utility>
#include <vector>

using editing::WaitingAdd;
using editing::WaitingRowSearch;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The heading (row 0), the record's row (id 1), then one row per id: 0 is a row
// tied to no node.
void layOut(platform::GridModel& grid, const std::vector<int>& ids)
{
    grid.setCols(editing::GridColumnCount);
    grid.setRows(2);
    grid.setRowData(1, 1);
    for (const int id : ids) {
        const int row = grid.addRow(QStringList(editing::GridColumnCount, QString()));
        grid.setRowData(row, id);
    }
}

TEST(WaitingAdd, ItsRowIsFoundAgainAsEachWindowLooksForIt)
{
    struct Case
    {
        const char* name;
        std::vector<int> ids;
        int remembered;
        int fromRemembered;
        int byMark;
    };
    const Case cases[] = {
        {"still where it was", {2, 0, 3}, 3, 3, 3},
        {"moved down by a field pasted above it", {5, 2, 0, 3}, 3, 4, 4},
        {"moved up by a row removed above it", {0, 3}, 3, 2, 2},
        // Two rows without a node: the remembered one stands for the cataloguing
        // window, the first for the authority window.
        {"another row without a node above it", {0, 2, 0}, 4, 4, 2},
        {"none waits: the remembered row is vouched for, or none is found", {2, 3}, 3, 3, 0},
        {"opened in the boxes: the grid's waiting row is found", {2, 0}, 0, 3, 3},
    };
    for (const Case& c : cases) {
        for (const auto& [search, expected] : {std::pair{WaitingRowSearch::FromRemembered, c.fromRemembered},
                                               std::pair{WaitingRowSearch::ByMark, c.byMark}}) {
            platform::GridModel grid;
            layOut(grid, c.ids);
            WaitingAdd add;
            add.open(c.remembered, true);
            EXPECT_EQ(add.follow(grid, search), expected) << c.name;
            EXPECT_EQ(add.row, expected) << c.name << ": the row found is remembered";
            EXPECT_TRUE(add.waitsForField()) << c.name << ": following changes nothing else";
        }
    }
}

TEST(WaitingAdd, EndingAnAddLeavesWhatItsCallersStillRead)
{
    struct Case
    {
        const char* name;
        bool field;
        void (*end)(WaitingAdd&);
        bool waits;
        bool forfield;
        int row;
    };
    const Case cases[] = {
        {"a field's add given up keeps its kind and row", true, [](WaitingAdd& a) { a.giveUp(); }, false, true, 4},
        {"a subfield's add given up", false, [](WaitingAdd& a) { a.giveUp(); }, false, false, 4},
        {"a field's add finished keeps its row, not its kind", true, [](WaitingAdd& a) { a.finish(); }, false,
         false, 4},
        {"a field's add cleared", true, [](WaitingAdd& a) { a.clear(); }, false, false, 0},
        {"a subfield's add cleared", false, [](WaitingAdd& a) { a.clear(); }, false, false, 0},
    };
    for (const Case& c : cases) {
        WaitingAdd add;
        add.open(4, c.field);
        EXPECT_EQ(add.waitsForField(), c.field) << c.name;
        EXPECT_EQ(add.waitsForSubfield(), !c.field) << c.name;
        c.end(add);
        EXPECT_EQ(add.waits, c.waits) << c.name;
        EXPECT_EQ(add.forfield, c.forfield) << c.name;
        EXPECT_EQ(add.row, c.row) << c.name;
        EXPECT_FALSE(add.waitsForField() || add.waitsForSubfield()) << c.name << ": nothing waits";
    }
}

TEST(WaitingAdd, GivingUpSaysWhetherAnAddWaited)
{
    WaitingAdd add;
    EXPECT_FALSE(add.giveUp()) << "none opened";
    add.open(0, false);
    EXPECT_TRUE(add.giveUp()) << "one in the boxes";
    EXPECT_FALSE(add.giveUp()) << "given up already";
}

} // namespace
