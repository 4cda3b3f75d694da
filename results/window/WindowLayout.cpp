#include "results/window/WindowLayout.h"

#include <algorithm>

namespace results::layout {

Size clampWindow(Size window)
{
    return {std::max(window.width, kMinWidth), std::max(window.height, kMinHeight)};
}

namespace {

// The high bound is applied last, so it wins in a window narrower than two margins.
int clampSplit(int position, int extent)
{
    if (position < kSplitMargin)
        position = kSplitMargin;
    if (position > extent - kSplitMargin)
        position = extent - kSplitMargin;
    return position;
}

} // namespace

int clampVerticalSplit(int x, int windowWidth)
{
    return clampSplit(x, windowWidth);
}

int clampHorizontalSplit(int y, int windowHeight)
{
    return clampSplit(y, windowHeight);
}

int pageBoxWidth(int screenWidthTwips, int twipsPerPixel, int windowWidth)
{
    const int pixels = twipsPerPixel > 0 ? screenWidthTwips / twipsPerPixel : 0;
    int width = pixels * 1000 / 800;
    if (windowWidth >= kMinWidth)
        width += windowWidth - kMinWidth;
    return width;
}

} // namespace results::layout
