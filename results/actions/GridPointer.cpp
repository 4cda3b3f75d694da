/*
 * Answers what a mouse press or key does on the result grid, from the state passed in. gridAccepts
 * is the common gate for presses and arrows; the popup rules do not go through it.
 */
#include "results/actions/GridPointer.h"

namespace results {

bool gridAccepts(const GridState& state)
{
    if (!state.isLocalView && (!state.searchEnabled || state.scanListShown))
        return false;
    return state.listSetUp;
}

GridPress gridPress(const GridState& state, bool onHeading, int col, bool rowHasPosition)
{
    if (!gridAccepts(state))
        return GridPress::Nothing;
    // The heading is tested first, so a press on the heading of the mark column never toggles a
    // mark.
    if (onHeading) {
        // With 5 display fields, columns 0 to 5 can be sorted; the hidden cells start at 6.
        const bool sortable = col <= state.displayFieldCount && state.cols >= state.displayFieldCount;
        return sortable ? GridPress::SortByColumn : GridPress::Nothing;
    }
    if (col == state.cols - 1)
        return GridPress::ToggleMark;
    return rowHasPosition ? GridPress::ShowRow : GridPress::Nothing;
}

bool arrowShowsRow(const GridState& state, int row, bool rowHasPosition)
{
    return gridAccepts(state) && row >= 1 && rowHasPosition;
}

QString toggledMark(const QString& cell)
{
    return cell.isEmpty() ? QStringLiteral("*") : QString();
}

bool showsPopup(const GridState& state, bool rightButton)
{
    return rightButton && state.isLocalView;
}

PopupStates popupStates(const GridState& state, int actionRow, int rows, bool anyMarked)
{
    PopupStates states;
    // Row 0 is the heading: with 4 rows, only 1 to 3 count.
    const bool onRow = actionRow > 0 && actionRow < rows;
    states.deleteRow = onRow;
    states.compare = onRow && state.isEditView;
    states.download = anyMarked;
    return states;
}

} // namespace results
