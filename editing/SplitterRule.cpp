/*
 * Keeps a splitter within bounds, both during the drag and at the drop.
 */
#include "editing/SplitterRule.h"

#include <algorithm>

namespace editing {

int dragBarLeft(int splitterLeft, int mouseX, int windowWidth)
{
    // The inner max keeps the upper bound from falling below 0, where std::clamp would be
    // undefined.
    return std::clamp(splitterLeft + mouseX, 0, std::max(windowWidth, 0));
}

int splitterBound(int wantedTreeWidth, int windowWidth)
{
    // In a window 2000 wide, a wanted 1400 gives min(1400, 500) = 500.
    return std::min(std::max(wantedTreeWidth, kTreeMinWidth), windowWidth - kGridMinWidth);
}

} // namespace editing
