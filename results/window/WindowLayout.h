#pragma once
// The search window's size rules in twips, the forms' unit, as pure
// functions: the smallest window, the two splitter clamps and the width of
// the page box. The window
// converts between twips and its pixels and lays its QSplitters out by them.

namespace results::layout {

inline constexpr int kMinWidth = 12800;
inline constexpr int kMinHeight = 4000;
inline constexpr int kSplitMargin = 1500; // a splitter stays this far from either edge

struct Size
{
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// Resize: a window below the minimum is enlarged.
Size clampWindow(Size window);

// SizeControls: the host tree's width for the vertical splitter released at x.
int clampVerticalSplit(int x, int windowWidth);
// SizeControl1: the horizontal splitter's top when released at y.
int clampHorizontalSplit(int y, int windowHeight);

// Resize: txtbatch is 1.25 twips per screen pixel wide at the minimum width
// and grows one for one with the window beyond it.
int pageBoxWidth(int screenWidthTwips, int twipsPerPixel, int windowWidth);

} // namespace results::layout
