#pragma once
// The rules of the result grid's mouse and keys: what a press on the grid
// does (sort by a heading, toggle a mark, highlight and show a row), when the
// arrow keys show a row, when the popup menu of a local-store window appears
// and which of its items are enabled. Pure functions of the window's state;
// the window does what they answer.

#include <QString>

namespace results {

struct GridState
{
    bool isLocalView = false;
    bool isEditView = false;
    bool searchEnabled = true;  // mnuSearch: false while a request runs
    bool scanListShown = false; // a scan-term list, no term searched yet
    bool listSetUp = false;     // the heading cell at row 0, column 0 is set
    int displayFieldCount = 0;
    int cols = 0; // the grid's column count; the last is the mark column
};

enum class GridPress {
    Nothing,
    SortByColumn, // sort by the pressed heading, keeping the highlighted record
    ToggleMark,   // the mark cell flips; highlight and display stay
    ShowRow,      // highlightresultrow and marcshow
};

// Whether the grid answers presses and arrows at all now.
bool gridAccepts(const GridState& state);
// A press at (row, col); onHeading when the pointer is on the heading row.
GridPress gridPress(const GridState& state, bool onHeading, int col, bool rowHasPosition);
// Up or Down went down with row current.
bool arrowShowsRow(const GridState& state, int row, bool rowHasPosition);
// "*" for an empty mark cell, empty for anything else.
QString toggledMark(const QString& cell);
// The popup comes for the right button in a local-store window only.
bool showsPopup(const GridState& state, bool rightButton);

struct PopupStates
{
    bool deleteRow = false; // popdelete: the action row
    bool compare = false;   // popshow: edit view, an action row
    bool download = false;  // popdownload: some row marked
};
PopupStates popupStates(const GridState& state, int actionRow, int rows, bool anyMarked);

} // namespace results
