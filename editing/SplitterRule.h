#pragma once
// The splitter between the tree and the grid of an editor window, the rule
// both windows follow, in twips: the bar drawn while it is dragged stays
// inside the window, and the tree it is dropped at is at least 1300 wide and
// leaves the grid 1500 (the second bound wins on a narrow window). What each
// window places around the splitter is its own layout. Pure functions.

namespace editing {

inline constexpr int kTreeMinWidth = 1300;
inline constexpr int kGridMinWidth = 1500;

// The drag bar's left for a mouse at mouseX from the splitter's left edge.
int dragBarLeft(int splitterLeft, int mouseX, int windowWidth);
// The tree's width for the splitter dropped at wantedTreeWidth.
int splitterBound(int wantedTreeWidth, int windowWidth);

} // namespace editing
