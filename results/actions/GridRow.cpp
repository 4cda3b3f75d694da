/*
 * Copies the cells of one grid row into a GridRow, so that commands work on text and not on the
 * grid.
 */
#include "results/actions/GridRow.h"

#include "platform/gui/GridModel.h"

namespace results {

int GridRow::recordSlot(bool localRow) const
{
    const int n = (localRow ? position : slot).toInt();
    return n > 0 ? n : 0;
}

int markColumn(const platform::GridModel& grid)
{
    return grid.cols() - 1;
}

GridRow readGridRow(const platform::GridModel& grid, int row, int displayCount)
{
    GridRow cells;
    cells.row = row;
    // For a row outside the grid the cells stay empty, but the number asked for is kept.
    if (row < 0 || row >= grid.rows())
        return cells;
    const int c = displayCount;
    // With 3 display columns, slot is column 8; a narrower grid gives an empty string there.
    auto cell = [&](int col) { return col < grid.cols() ? grid.text(row, col) : QString(); };
    cells.term = cell(0);
    cells.position = cell(c + 1);
    cells.connection = cell(c + 2);
    cells.format = cell(c + 3);
    cells.database = cell(c + 4);
    cells.slot = cell(c + 5);
    cells.extra = cell(c + 6);
    // A grid too narrow for its hidden cells has no mark column of its own.
    cells.marked = grid.cols() > c + 1 && cell(markColumn(grid)) == kMark;
    return cells;
}

} // namespace results
