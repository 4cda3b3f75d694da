/*
 * Finds the waiting add's grid row again by the caller's search rule and remembers it.
 */
#include "editing/WaitingAdd.h"

#include "editing/WaitingRow.h"

namespace editing {

int WaitingAdd::follow(const platform::GridModel& grid, WaitingRowSearch search)
{
    row = search == WaitingRowSearch::FromRemembered ? waitingrowfrom(grid, row) : findwaitingrow(grid);
    return row;
}

} // namespace editing
