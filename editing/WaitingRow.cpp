/*
 * Recognises, finds and removes the blank row of a pending add, and works out row positions around
 * it. The searches and the removal rest on iswaitingrow, so the row bounds are judged in one
 * place.
 */
#include "editing/WaitingRow.h"

#include "platform/gui/GridModel.h"

namespace editing {

namespace {

// The first field or subfield row, below the heading and the record's row.
constexpr int kFirstFieldRow = 2;

} // namespace

bool iswaitingrow(const platform::GridModel& grid, int row, RememberedRow remembered)
{
    if (row < kFirstFieldRow || row >= grid.rows())
        return false;
    return remembered == RememberedRow::Vouched || grid.rowData(row).toInt() == 0;
}

int findwaitingrow(const platform::GridModel& grid)
{
    for (int row = kFirstFieldRow; row < grid.rows(); ++row) {
        if (iswaitingrow(grid, row))
            return row;
    }
    return 0;
}

int waitingrowfrom(const platform::GridModel& grid, int row)
{
    if (iswaitingrow(grid, row))
        return row;
    const int moved = findwaitingrow(grid);
    return moved != 0 ? moved : row;
}

bool mayopenwaitingrow(const platform::GridModel& grid)
{
    return findwaitingrow(grid) == 0;
}

bool removewaitingrow(platform::GridModel& grid, int row, RememberedRow remembered)
{
    if (!iswaitingrow(grid, row, remembered))
        return false;
    grid.removeGridRows(row);
    return true;
}

int newsubfieldrow(RowKind selected, int selectedRow, int subfieldRows)
{
    if (selected == RowKind::Subfield)
        return selectedRow;
    // A field at row 5 with 3 subfield rows gives 5 + 3 + 1 = 9; with none it gives 6.
    return selected == RowKind::Field ? selectedRow + subfieldRows + 1 : -1;
}

int cursorafterremoval(const platform::GridModel& grid, int waiting, int cursorrow)
{
    // With 10 rows, a cursor on waiting row 9 moves to 8. If row 6 goes instead, the row below
    // moves up into its place, so the cursor can stay.
    return waiting == grid.rows() - 1 && cursorrow == waiting ? cursorrow - 1 : cursorrow;
}

} // namespace editing
