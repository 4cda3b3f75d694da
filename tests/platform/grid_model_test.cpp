// The grid model: counts that grow and truncate, the mapping of fixed cells to
// headers, the sparse attributes travelling with their rows, heights, widths
// and alignment fallbacks. A model tester watches every structural change.

#include "platform/gui/GridModel.h"

#include "tests/support/GuiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

using namespace platform;

namespace {

// googletest takes ownership of the environment and deletes it; the pointer exists only so that
// the registration runs during static initialisation, before any test starts.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new testsupport::GuiApplicationEnvironment);

// A grid whose every cell holds "row,col", watched by a model tester.
class GridModelTest : public ::testing::Test
{
protected:
    // The tester is attached before the cells are filled, so the writes below are watched too. In
    // Fatal mode an inconsistency it finds ends the program instead of failing a single
    // expectation.
    GridModelTest() : grid(4, 3), tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        for (int row = 0; row < grid.rows(); ++row)
            for (int col = 0; col < grid.cols(); ++col)
                grid.setText(row, col, name(row, col));
    }
    // The text records the cell's first position. After rows have moved, "3,0" in row 5 still
    // tells that the row began as row 3.
    static QString name(int row, int col) { return QStringLiteral("%1,%2").arg(row).arg(col); }
    // Reads in grid coordinates, so fixed rows are part of the list, unlike what a view would see.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int row = 0; row < grid.rows(); ++row)
            texts << grid.text(row, col);
        return texts;
    }

    // Must stay declared before the tester: members are built in this order and destroyed in
    // reverse, so the tester never outlives the model it points to.
    GridModel grid;
    QAbstractItemModelTester tester;
};

} // namespace

TEST_F(GridModelTest, RowsGrowEmptyAndTruncateForGood)
{
    // Cuts rows 2 and 3 off. Growing back to four further down must give blank rows, neither the
    // old "2,0" and "3,0" nor the text written while row 3 did not exist.
    grid.setRows(2);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.text(1, 2), "1,2");
    EXPECT_EQ(grid.text(2, 0), ""); // out of range reads empty
    grid.setText(3, 0, "lost");     // out of range writes nothing
    grid.setRows(4);
    EXPECT_EQ(column(0), (QStringList{"0,0", "1,0", "", ""}));
    // A negative count is taken as zero.
    grid.setRows(-3);
    EXPECT_EQ(grid.rows(), 0);
}

TEST_F(GridModelTest, ColsGrowAndTruncateKeepingTheRest)
{
    // One attribute sits in the column about to be cut and one in a column that stays, so the test
    // tells dropping from keeping.
    grid.setCellBackColor(1, 2, Qt::red);
    grid.setCellData(1, 1, 7);
    grid.setCols(2);
    EXPECT_EQ(grid.rowTexts(1), (QStringList{"1,0", "1,1"}));
    // Column 2 exists again after this, so an invalid colour there shows that the attribute was
    // discarded and not merely out of reach.
    grid.setCols(4);
    EXPECT_EQ(grid.rowTexts(1), (QStringList{"1,0", "1,1", "", ""}));
    EXPECT_FALSE(grid.cellBackColor(1, 2).isValid()); // dropped with its column
    EXPECT_EQ(grid.cellData(1, 1), 7);
}

TEST_F(GridModelTest, FixedCellsAreTheHeaders)
{
    // With one fixed row and one fixed column, the 4 by 3 grid is a 3 by 2 model to Qt: index (0,
    // 0) is grid cell (1, 1), and index (2, 1) is grid cell (3, 2).
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.index(0, 0).data().toString(), "1,1");
    EXPECT_EQ(grid.gridRow(grid.index(2, 1)), 3);
    EXPECT_EQ(grid.gridCol(grid.index(2, 1)), 2);
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), "0,2");
    EXPECT_EQ(grid.headerData(0, Qt::Vertical).toString(), "1,0");
    // Fixed cells have no model index at all; their texts reach views through headerData alone.
    EXPECT_FALSE(grid.cellIndex(0, 1).isValid());
    EXPECT_FALSE(grid.cellIndex(1, 0).isValid());
    EXPECT_EQ(grid.cellIndex(3, 2), grid.index(2, 1));

    int headerChanges = 0;
    QObject::connect(&grid, &QAbstractItemModel::headerDataChanged, [&] { ++headerChanges; });
    // Grid column 1 is header section 0, so writing its fixed cell has to be announced as a header
    // change, once.
    grid.setText(0, 1, "标题");
    EXPECT_EQ(headerChanges, 1);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "标题");

    // With two fixed rows a column heading joins both texts with a line break, and scrolling
    // starts at grid row 2.
    grid.setFixedRows(2);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "标题\n1,1");
    grid.setRows(1); // the fixed rows follow the count down
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST_F(GridModelTest, RowChangesReachQtInScrollingCoordinates)
{
    grid.setFixedRows(1);
    QList<std::pair<int, int>> inserted, removed;
    QObject::connect(&grid, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        inserted.append({first, last});
    });
    QObject::connect(&grid, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
        removed.append({first, last});
    });
    // Grid row 2 lies below one fixed row, so Qt hears of an insertion at row 1. The removal of
    // grid rows 3 and 4 is then reported as 2 to 3, and growing from three rows to five as an
    // insertion at 2 to 3.
    EXPECT_EQ(grid.addRow({"new"}, 2), 2);
    grid.removeGridRows(3, 2);
    grid.setRows(5);
    EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{1, 1}, {2, 3}}));
    EXPECT_EQ(removed, (QList<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(column(0), (QStringList{"0,0", "1,0", "new", "", ""}));
    // Without a position the row goes to the end and its grid row is returned. Texts beyond the
    // last column are dropped; the grid does not widen.
    EXPECT_EQ(grid.addRow({"a", "b", "c", "ignored"}), 5);
    EXPECT_EQ(grid.rowTexts(5), (QStringList{"a", "b", "c"}));
}

TEST_F(GridModelTest, AppendedRowsReachQtAsOneInsertion)
{
    grid.setFixedRows(1);
    QList<std::pair<int, int>> inserted;
    int changes = 0;
    QObject::connect(&grid, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        inserted.append({first, last});
    });
    QObject::connect(&grid, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    // From here until the append ends, the two counts differ: rows() includes new rows at once,
    // while rowCount() keeps to what views have been told. Three additions give 7 against 3.
    grid.beginAppendingRows();
    for (int n = 0; n < 3; ++n) {
        // The returned row can be written straight away. Views do not know it yet, so these writes
        // raise no dataChanged, and the single change counted below comes from row 1.
        const int row = grid.addRow({"x"});
        grid.setText(row, 1, "y");
        grid.setCellBackColor(row, 2, Qt::red);
    }
    grid.setText(1, 1, "shown"); // a row views know changes at once
    EXPECT_EQ(grid.rows(), 7);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(inserted.isEmpty());
    // Grid rows 4 to 6 are announced together, as scrolling rows 3 to 5, with the texts written
    // meanwhile already in place.
    grid.endAppendingRows();
    EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{3, 5}}));
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.data(grid.cellIndex(6, 1)).toString(), "y");

    // A structural change in the middle ends the append first.
    grid.beginAppendingRows();
    grid.addRow({"z"});
    // The pending row, grid row 7, is reported as scrolling row 6 before the removal begins. In
    // the other order its number would already have shifted, and views would be told of a removal
    // against a count they do not hold.
    grid.removeGridRows(1);
    EXPECT_FALSE(grid.isAppendingRows());
    EXPECT_EQ(inserted.last(), (std::pair<int, int>{6, 6}));
    EXPECT_EQ(grid.rowCount(), grid.rows() - 1);
}

TEST_F(GridModelTest, CellAndRowAttributesTravelWithTheirRows)
{
    // Attributes are spread over row 1, which stays above the insertion, and row 3, which lies
    // below it, so both keeping and shifting are checked.
    QFont bold;
    bold.setBold(true);
    grid.setCellBackColor(1, 0, Qt::yellow);
    grid.setCellForeColor(1, 1, Qt::blue);
    grid.setCellFont(3, 2, bold);
    grid.setCellData(3, 0, "id");
    grid.setRowData(1, 11);
    grid.setRowData(3, 33);
    grid.setRowHeight(3, 0);

    grid.insertGridRows(2, 2); // rows 2, 3 are new; 3 moved to 5
    EXPECT_EQ(grid.cellBackColor(1, 0), QColor(Qt::yellow));
    EXPECT_EQ(grid.cellForeColor(1, 1), QColor(Qt::blue));
    EXPECT_TRUE(grid.cellFont(5, 2).bold());
    EXPECT_FALSE(grid.hasCellFont(3, 2));
    EXPECT_EQ(grid.cellData(5, 0), "id");
    EXPECT_EQ(grid.rowData(5), 33);
    EXPECT_TRUE(grid.isRowHidden(5));
    EXPECT_FALSE(grid.rowData(3).isValid());

    // Rows 0 and 1 go, so what was at 5 lands at 3, its original place, and its text reads "3,2"
    // again.
    grid.removeGridRows(0, 2); // row 1 goes; 5 moves to 3
    EXPECT_EQ(grid.rowData(3), 33);
    EXPECT_EQ(grid.text(3, 2), "3,2");
    EXPECT_TRUE(grid.cellFont(3, 2).bold());
    // The yellow of the removed row 1 must not reappear on whichever row takes over its number.
    for (int row = 0; row < grid.rows(); ++row)
        EXPECT_FALSE(grid.cellBackColor(row, 0).isValid()) << row;

    grid.clearCells();
    EXPECT_EQ(grid.text(3, 2), "");
    EXPECT_FALSE(grid.hasCellFont(3, 2));
    EXPECT_EQ(grid.rowData(3), 33); // row settings are not cell contents
}

TEST_F(GridModelTest, AttributesReachViewsAsRoles)
{
    // No rows are fixed here, so the index and the grid cell share the same numbers. A plain index
    // is enough because the test adds, removes and moves no rows.
    const QModelIndex cell = grid.index(2, 1);
    EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
    grid.setCellBackColor(2, 1, QColor(0xC0, 0xFF, 0xFF));
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xC0, 0xFF, 0xFF));
    grid.setCellBackColor(2, 1, QColor()); // an invalid colour clears
    EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
    grid.setCellData(2, 1, 5);
    EXPECT_EQ(cell.data(GridModel::CellDataRole), 5);
    EXPECT_FALSE(grid.setData(cell, "typed")); // not editable by default
    grid.setEditable(true);
    EXPECT_TRUE(grid.setData(cell, "typed"));
    EXPECT_EQ(grid.text(2, 1), "typed");
}

TEST_F(GridModelTest, AlignmentFallsBackFromCellToColumnToDefault)
{
    // An empty alignment means not set. The cell's own value wins, then the column's, then left
    // and vertically centred.
    struct Case
    {
        Qt::Alignment column;
        Qt::Alignment cell;
        Qt::Alignment expected;
    };
    const Case cases[] = {
        {{}, {}, Qt::AlignLeft | Qt::AlignVCenter},
        {Qt::AlignCenter, {}, Qt::AlignCenter},
        {Qt::AlignCenter, Qt::AlignRight | Qt::AlignTop, Qt::AlignRight | Qt::AlignTop},
    };
    for (const Case& c : cases) {
        GridModel model(2, 2);
        model.setColAlignment(1, c.column);
        if (c.cell)
            model.setCellAlignment(1, 1, c.cell);
        EXPECT_EQ(model.cellAlignment(1, 1), c.expected);
        // The role must give the same resolved value as the accessor, since the role is what a
        // delegate reads.
        EXPECT_EQ(model.index(1, 1).data(Qt::TextAlignmentRole).toInt(), int(c.expected));
    }
}

TEST_F(GridModelTest, HeightsAndWidthsInTwipsWithZeroHiding)
{
    // Zero is a height of its own and hides the row; a negative value removes the row's own
    // height, so the default is read back, whatever the negative number.
    struct Case
    {
        int set;
        int read;
        bool hidden;
        bool own;
    };
    const Case cases[] = {
        {0, 0, true, true},
        {560, 560, false, true},
        {-1, GridModel::kDefaultRowHeight, false, false},
        {-20, GridModel::kDefaultRowHeight, false, false},
    };
    // The cases share row 2 and run in order: -1 has to undo the 560 set just before it.
    for (const Case& c : cases) {
        grid.setRowHeight(2, c.set);
        EXPECT_EQ(grid.rowHeight(2), c.read) << c.set;
        EXPECT_EQ(grid.isRowHidden(2), c.hidden) << c.set;
        EXPECT_EQ(grid.hasOwnRowHeight(2), c.own) << c.set;
    }
    QList<int> widthChanges;
    QObject::connect(&grid, &GridModel::colWidthChanged, [&](int col) { widthChanges << col; });
    grid.setColWidth(0, 0);
    EXPECT_TRUE(grid.isColHidden(0));
    grid.setColWidth(0, 400);
    EXPECT_EQ(grid.colWidth(0), 400);
    EXPECT_EQ(grid.colWidth(1), GridModel::kDefaultColWidth);
    // Hiding and widening column 0 each give one signal, carrying the column's number rather than
    // its width.
    EXPECT_EQ(widthChanges, (QList<int>{0, 0}));
    EXPECT_EQ(grid.rowHeight(9), 0); // no such row
}

TEST_F(GridModelTest, SortOrdersScrollingRowsWithTheirContents)
{
    grid.setFixedRows(1);
    grid.setRows(7);
    // The expected order is the empty text first, then numbers by value, so 9 comes before 10,
    // then letters. The two rows with "9" carry "2" and "1" in the second key column, which puts
    // the later one first.
    const QStringList keys{"10", "9", "b", "A", "9", ""};
    const QStringList ties{"x", "2", "y", "z", "1", "w"};
    for (int i = 0; i < keys.size(); ++i) {
        grid.setText(i + 1, 1, keys[i]);
        grid.setText(i + 1, 2, ties[i]);
        grid.setRowData(i + 1, i);
    }
    grid.setCellBackColor(1, 0, Qt::red);                    // goes with the row holding "10"
    // A persistent index is needed: the sort must update it, taking it from grid row 3 to row 6.
    const QPersistentModelIndex held = grid.cellIndex(3, 2); // the row holding "b"
    grid.sortRows(1, 2);
    EXPECT_EQ(column(1), (QStringList{"0,1", "", "9", "9", "10", "A", "b"}));
    EXPECT_EQ(column(2), (QStringList{"0,2", "w", "1", "2", "x", "z", "y"}));
    EXPECT_EQ(grid.rowData(4), 0);
    EXPECT_EQ(grid.cellBackColor(4, 0), QColor(Qt::red));
    EXPECT_EQ(grid.gridRow(held), 6);
    grid.sortRows(2); // one key column; equal keys keep their order
    EXPECT_EQ(column(2), (QStringList{"0,2", "1", "2", "w", "x", "y", "z"}));
}

TEST_F(GridModelTest, ARowBlockMovesWithEverythingItHolds)
{
    // The target is counted in the numbering before the move: the block goes in front of that row.
    // With seven rows, 7 means the end and 8 is refused. Moving rows 2 and 3 in front of 6 lets 4
    // and 5 slide up, giving 0, 1, 4, 5, 2, 3, 6.
    struct Case
    {
        const char* name;
        int row;
        int count;
        int before;
        // The expected return value: true for a valid request even when the block already stands
        // there, false for a refused one, which must leave the rows untouched.
        bool moves;
        QStringList order; // column 0 afterwards
    };
    const Case cases[] = {
        {"a block down past two rows", 2, 2, 6, true, {"0,0", "1,0", "4,0", "5,0", "2,0", "3,0", "6,0"}},
        {"a block up to the first scrolling row",
         4,
         3,
         1,
         true,
         {"0,0", "4,0", "5,0", "6,0", "1,0", "2,0", "3,0"}},
        {"a block to the end", 1, 2, 7, true, {"0,0", "3,0", "4,0", "5,0", "6,0", "1,0", "2,0"}},
        {"one row up by one", 3, 1, 2, true, {"0,0", "1,0", "3,0", "2,0", "4,0", "5,0", "6,0"}},
        {"in front of itself stays", 2, 2, 2, true, {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0"}},
        {"in front of its own last row stays", 2, 2, 3, true, {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0"}},
        {"behind itself stays", 2, 2, 4, true, {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0"}},
        {"a fixed row is not moved", 0, 2, 5, false, {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0"}},
        {"no place among the fixed rows", 3, 1, 0, false, {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0"}},
        {"a block past the last row", 5, 3, 1, false, {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0"}},
        {"a place past the end", 1, 1, 8, false, {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0"}},
        {"no rows", 2, 0, 5, false, {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh grid with its own tester, so no move starts from the outcome of
        // the one before.
        GridModel moved(7, 3);
        QAbstractItemModelTester watched(&moved, QAbstractItemModelTester::FailureReportingMode::Fatal);
        moved.setFixedRows(1);
        for (int row = 0; row < moved.rows(); ++row) {
            for (int col = 0; col < moved.cols(); ++col)
                moved.setText(row, col, name(row, col));
            moved.setRowData(row, row);
        }
        // What rows hold beside their texts: a height, a hidden row, a cell's colour and data.
        moved.setRowHeight(2, 480);
        moved.setRowHeight(3, 0);
        moved.setCellBackColor(3, 1, Qt::red);
        moved.setCellData(5, 2, "five");
        const QPersistentModelIndex held = moved.cellIndex(3, 1);
        EXPECT_EQ(moved.moveGridRows(c.row, c.count, c.before), c.moves);
        QStringList order;
        for (int row = 0; row < moved.rows(); ++row)
            order << moved.text(row, 0);
        EXPECT_EQ(order, c.order);
        for (int row = 0; row < moved.rows(); ++row) {
            // The first number of the text gives the row's original place, "4,0" giving 4; the
            // other expectations for the row follow from it, whichever way the case moved it.
            const int was = order.at(row).section(QLatin1Char(','), 0, 0).toInt();
            EXPECT_EQ(moved.rowTexts(row), (QStringList{name(was, 0), name(was, 1), name(was, 2)})) << row;
            EXPECT_EQ(moved.rowData(row), was) << row;
            EXPECT_EQ(moved.rowHeight(row), was == 2 ? 480 : was == 3 ? 0 : moved.defaultRowHeight()) << row;
            EXPECT_EQ(moved.cellBackColor(row, 1), was == 3 ? QColor(Qt::red) : QColor()) << row;
            EXPECT_EQ(moved.cellData(row, 2), was == 5 ? QVariant("five") : QVariant()) << row;
        }
        // A view's index on a moved row follows it.
        EXPECT_EQ(moved.text(moved.gridRow(held), 0), "3,0");
        // Checked for refused and idle moves too, since a change left open would keep the model
        // marked as changing.
        EXPECT_FALSE(moved.isChangingStructure());
    }
}

TEST_F(GridModelTest, ARowBlockMoveReachesQtAsOneMoveInScrollingCoordinates)
{
    grid.setFixedRows(1);
    grid.setRows(6);
    QList<QList<int>> moves;
    int structureChanges = 0;
    QObject::connect(&grid, &QAbstractItemModel::rowsMoved,
                     [&](const QModelIndex&, int first, int last, const QModelIndex&, int before) {
                         moves.append({first, last, before});
                     });
    QObject::connect(&grid, &GridModel::structureChanged, [&] { ++structureChanges; });
    // Grid rows 4 and 5 in front of 2 become 3 to 4 in front of 1 once the fixed row is taken off.
    EXPECT_TRUE(grid.moveGridRows(4, 2, 2));
    EXPECT_TRUE(grid.moveGridRows(2, 1, 3)); // stays: nothing reaches the views
    EXPECT_EQ(moves, (QList<QList<int>>{{3, 4, 1}}));
    EXPECT_EQ(structureChanges, 1);
    // Rows being appended reach the views first, then the move.
    grid.beginAppendingRows();
    grid.addRow({"appended"});
    // Row 6 is the one still pending, so views must learn of it before it can be reported as
    // moved.
    EXPECT_TRUE(grid.moveGridRows(6, 1, 1));
    EXPECT_FALSE(grid.isAppendingRows());
    EXPECT_EQ(grid.text(1, 0), "appended");
    EXPECT_EQ(grid.rowCount(), grid.rows() - 1);
}
