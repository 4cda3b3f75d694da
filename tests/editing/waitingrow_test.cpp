// The waiting new row of both windows' grids: a remembered row is it only while
// it is a field row carrying no node, the one found is the first such row
// wherever it moved (and while it waits no add opens another), and taking it
// away takes that row and no other; a remembered row is followed to where it
// now stands.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/GridColumns.h"
#include "editing/WaitingRow.h"
#include "platform/gui/GridModel.h"

#include <QStringList>

#include <vector>

using editing::RememberedRow;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

constexpr int kNoId = -1; // a row never given an id

// The heading (row 0, no id), the record's row (id 1), then one row per id.
void layOut(platform::GridModel& grid, const std::vector<int>& ids)
{
    grid.setCols(editing::GridColumnCount);
    grid.setRows(2);
    grid.setRowData(1, 1);
    for (const int id : ids) {
        const int row = grid.addRow(QStringList(editing::GridColumnCount, QString()));
        if (id != kNoId)
            grid.setRowData(row, id);
    }
}

// The rows' ids from the record's row on, "-" for a row without one.
QString idsOf(const platform::GridModel& grid)
{
    QStringList ids;
    for (int row = 1; row < grid.rows(); ++row)
        ids << (grid.rowData(row).isValid() ? QString::number(grid.rowData(row).toInt()) : QStringLiteral("-"));
    return ids.join(QLatin1Char(','));
}

TEST(WaitingRow, ARememberedRowIsTakenAwayOnlyWhileItWaits)
{
    struct Case
    {
        const char* name;
        std::vector<int> ids;
        int remembered;
        RememberedRow how;
        bool waiting;
        const char* after;
    };
    const Case cases[] = {
        {"the waiting row last", {2, 3, 0}, 4, RememberedRow::CarriesNoNode, true, "1,2,3"},
        {"the waiting row in the middle", {2, 0, 3}, 3, RememberedRow::CarriesNoNode, true, "1,2,3"},
        {"a row never given an id", {2, kNoId}, 3, RememberedRow::CarriesNoNode, true, "1,2"},
        {"a row that has its node", {2, 0, 3}, 4, RememberedRow::CarriesNoNode, false, "1,2,0,3"},
        {"a row that has its node, vouched for", {2, 0, 3}, 4, RememberedRow::Vouched, true, "1,2,0"},
        {"the record's row", {0}, 1, RememberedRow::Vouched, false, "1,0"},
        {"the heading", {0}, 0, RememberedRow::Vouched, false, "1,0"},
        {"before the grid", {0}, -1, RememberedRow::Vouched, false, "1,0"},
        {"past the grid's end", {2, 0}, 4, RememberedRow::Vouched, false, "1,2,0"},
    };
    for (const Case& c : cases) {
        platform::GridModel grid;
        layOut(grid, c.ids);
        EXPECT_EQ(editing::iswaitingrow(grid, c.remembered, c.how), c.waiting) << c.name;
        EXPECT_EQ(editing::removewaitingrow(grid, c.remembered, c.how), c.waiting) << c.name;
        EXPECT_EQ(idsOf(grid), QString::fromLatin1(c.after)) << c.name;
    }
}

TEST(WaitingRow, TheRowFoundIsTheFirstFieldRowWithoutANode)
{
    struct Case
    {
        const char* name;
        std::vector<int> ids;
        int found;
    };
    const Case cases[] = {
        {"moved down by rows made above it", {2, 3, 4, 0, 5}, 5},
        {"last", {2, 3, 0}, 4},
        {"a row never given an id", {2, kNoId, 3}, 3},
        {"none waiting", {2, 3}, 0},
        {"no field rows", {}, 0},
    };
    for (const Case& c : cases) {
        platform::GridModel grid;
        layOut(grid, c.ids);
        EXPECT_EQ(editing::findwaitingrow(grid), c.found) << c.name;
        EXPECT_EQ(editing::mayopenwaitingrow(grid), c.found == 0) << c.name << ": one new row at a time";
        const QString before = idsOf(grid);
        EXPECT_EQ(editing::removewaitingrow(grid, editing::findwaitingrow(grid)), c.found != 0) << c.name;
        if (!c.found)
            EXPECT_EQ(idsOf(grid), before) << c.name << ": nothing taken away";
        else
            EXPECT_EQ(editing::findwaitingrow(grid), 0) << c.name;
    }
}

TEST(WaitingRow, ARememberedRowIsFollowedToWhereItNowStands)
{
    struct Case
    {
        const char* name;
        std::vector<int> ids;
        int remembered;
        int now;
    };
    const Case cases[] = {
        {"still where it was", {2, 0, 3}, 3, 3},
        {"moved down by rows made above it", {5, 6, 2, 0, 3}, 3, 5},
        {"moved up by rows removed above it", {0, 3}, 3, 2},
        {"a row never given an id", {5, kNoId, 3}, 2, 3},
        {"none waiting: a row the caller vouches for", {2, 3}, 3, 3},
        {"none waiting, past the grid's end", {2}, 4, 4},
    };
    for (const Case& c : cases) {
        platform::GridModel grid;
        layOut(grid, c.ids);
        EXPECT_EQ(editing::waitingrowfrom(grid, c.remembered), c.now) << c.name;
    }
}

TEST(WaitingRow, ACursorOnTheLastRowMovesUpWhenItGoes)
{
    struct Case
    {
        const char* name;
        int waiting;
        int cursor;
        int after;
    };
    // Rows 2 to 5: the waiting row at 5 is the grid's last.
    const Case cases[] = {
        {"on the waiting row, the last", 5, 5, 4},
        {"on the waiting row in the middle", 3, 3, 3},
        {"elsewhere, the waiting row last", 5, 2, 2},
    };
    for (const Case& c : cases) {
        platform::GridModel grid;
        layOut(grid, {2, 3, 4, 5});
        EXPECT_EQ(editing::cursorafterremoval(grid, c.waiting, c.cursor), c.after) << c.name;
    }
}

TEST(WaitingRow, ANewSubfieldsRowStandsWhereTheRecordPutsIt)
{
    using editing::RowKind;
    struct Case
    {
        const char* name;
        RowKind selected;
        int row;
        int subfieldRows;
        int place;
    };
    // A field at row 4 with three subfield rows (5 to 7); its second subfield at row 6.
    const Case cases[] = {
        {"in front of the selected subfield", RowKind::Subfield, 6, 0, 6},
        {"behind the selected field's last subfield", RowKind::Field, 4, 3, 8},
        {"the first of a field without subfield rows", RowKind::Field, 4, 0, 5},
        {"no place at the record row", RowKind::Record, 1, 0, -1},
        {"no place with nothing chosen", RowKind::None, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editing::newsubfieldrow(c.selected, c.row, c.subfieldRows), c.place) << c.name;
}

} // namespace
