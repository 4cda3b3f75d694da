#pragma once
// The add command that waits in either window for the tag of a new field or
// the code of a new subfield: the grid row it opened (editing/WaitingRow.h),
// whether an add still waits, and whether for a field or a subfield. Both
// windows' states hold one and change it only through these members; the
// record holds nothing of the add until what was typed for it is committed.
//
// Plain data: it keeps a row number, never a row, and trusts the grid handed
// to follow() for where that row stands now. How it is found again is each
// window's own: the cataloguing window follows the row it remembered, the
// authority window finds the row by its mark.

namespace platform {
class GridModel;
}

namespace editing {

// How a window finds its waiting row again after rows were made or removed above it.
enum class WaitingRowSearch {
    // From the row remembered: it stands while it still carries no node, else the
    // waiting row wherever it moved, else the row as remembered (waitingrowfrom).
    FromRemembered,
    // Wherever the first row without a node stands, 0 when there is none (findwaitingrow).
    ByMark,
};

struct WaitingAdd
{
    // The grid row the add opened; 0 when the boxes take the add (no row waits)
    // or none was opened since the views were shown.
    int row = 0;
    // An add waits for its tag or code.
    bool waits = false;
    // For a field's tag; for a subfield's code when not. Kept when the add is given
    // up, so a caller settling it afterwards still knows what it was.
    bool forfield = false;

    bool waitsForField() const { return waits && forfield; }
    bool waitsForSubfield() const { return waits && !forfield; }

    // An add opened at row (0: in the boxes), for a field or for a subfield.
    void open(int at, bool field)
    {
        row = at;
        waits = true;
        forfield = field;
    }

    // The row, followed to where the grid now has it; remembered from then on.
    int follow(const platform::GridModel& grid, WaitingRowSearch search);

    // Nothing waits any more; the row and the kind stay for the caller's clean-up.
    // Whether an add waited.
    bool giveUp()
    {
        const bool waited = waits;
        waits = false;
        return waited;
    }

    // The add is over, committed or dropped: nothing waits and no kind is left for
    // the next add; the row number stays until the next add or clear().
    void finish()
    {
        waits = false;
        forfield = false;
    }

    // Nothing of it remains: the views were made again (its row went with them),
    // or it was cancelled and its row taken away.
    void clear() { *this = WaitingAdd(); }
};

} // namespace editing
