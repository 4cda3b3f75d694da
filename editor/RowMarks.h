#pragma once
// What the grid's rows show beside the record: a cell's edit mark (an edit typed
// into it and not yet committed), a row's status word, and the kind a row shows
// by its cells (a blank row an add opened has no item in the record yet, so its
// kind is what was typed into it). This is view state of the cell cycle, never
// record content: the commit code reads the record from the document and only
// these marks from the rows. Reads the grid it is given; owns nothing.

#include "editing/RowKind.h"
#include "editing/RowStatus.h"

#include <QString>

namespace platform {
class GridModel;
}

namespace editor {

class RowMarks
{
public:
    explicit RowMarks(const platform::GridModel& grid) : m_grid(grid) {}

    // A cell's edit mark: "" none, "0" committed, "1" pending; "" off the grid.
    QString editmark(int row, int col) const;
    // The status the row's status word names.
    editing::RowStatus status(int row) const;
    // Subfield for a row showing a code, Record for one whose caption is
    // recordCaption (when given), Field for one showing a tag; None otherwise
    // (a blank row, a row off the grid).
    editing::RowKind kind(int row, const QString& recordCaption) const;
    // The text typed into a cell of the waiting row (the blank row an add opened,
    // which the record holds no item for yet); "" for any other row.
    QString waitingText(int row, int col) const;

private:
    const platform::GridModel& m_grid;
};

} // namespace editor
