#pragma once
// The waiting new row of either window's record grid: the blank row an add
// command opens for a new field or subfield. It is tied to no node and holds
// nothing of the record until something typed in it is committed, and it goes
// again when it is left untouched or the command is cancelled. One rule for
// both windows, so neither takes a row that has its node away with it.
//
// Both grids keep their heading in row 0 and the record's own row in row 1;
// every row below is a field or subfield row whose row data is the id of its
// tree node ("u" & id). The waiting row's row data is 0, the id of no node; a
// row never given an id is tied to no node either.
//
// The cataloguing window remembers the row its add command opened and follows
// it from there (waitingrowfrom); the authority window finds it by its mark
// wherever the rows made or removed since have moved it. Works on the grid
// model handed in and keeps nothing.

#include "editing/RowKind.h"

namespace platform {
class GridModel;
}

namespace editing {

// How far a remembered row is taken at its word.
enum class RememberedRow {
    // It is the waiting row only while it is a field row that carries no node.
    CarriesNoNode,
    // Any field row: the caller's own state vouches that its add is pending
    // there (the cataloguing window's cell cycle giving up its pending add).
    Vouched,
};

// Whether row is the waiting row: a field or subfield row of the grid (row 2
// onwards, before the grid's end) that, unless vouched for, carries no node.
bool iswaitingrow(const platform::GridModel& grid, int row,
                  RememberedRow remembered = RememberedRow::CarriesNoNode);

// The waiting row wherever it now stands: the first field row that carries no
// node; 0 when there is none.
int findwaitingrow(const platform::GridModel& grid);

// One new row at a time, the rule of both windows' add commands: an add opens
// a waiting row only while none waits. While one does, an add of either kind
// opens nothing, and the row that waits stays the one its tag or code is
// typed in, whatever was typed into its other cells.
bool mayopenwaitingrow(const platform::GridModel& grid);

// Where the waiting row remembered at row stands now: row while it carries no
// node; else the waiting row wherever the rows made or removed since moved it
// (a paste or a write-back makes rows above it); else row as it was, for a
// caller's pending add to vouch for.
int waitingrowfrom(const platform::GridModel& grid, int row);

// Takes row away when it is the waiting row; false, nothing changed, when not.
bool removewaitingrow(platform::GridModel& grid, int row, RememberedRow remembered = RememberedRow::CarriesNoNode);

// The grid row a new subfield's row goes at (the waiting row an add opens, a
// pasted subfield's row), where the record document puts the subfield: in front
// of the selected subfield, or behind the last of the selected field's
// subfieldRows. selectedRow: the selected node's row. -1 when the selection is
// no field or subfield.
int newsubfieldrow(RowKind selected, int selectedRow, int subfieldRows);

// Where a cursor on cursorrow stands once the waiting row at waiting goes: a
// cursor on the waiting row as the grid's last row moves up onto the row above;
// any other stays where it was. Asked before the row is taken away.
int cursorafterremoval(const platform::GridModel& grid, int waiting, int cursorrow);

} // namespace editing
