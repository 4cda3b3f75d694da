/*
 * Works out the pane rectangles by taking a PaneLayout by value and returning the changed copy,
 * which is the input for the next call. Positions and sizes follow from the window's size, the
 * tree's width and the content box's height.
 */
#include "authority/AuthorityLayout.h"

#include "editing/SplitterRule.h"
#include "editor/ContentBox.h"

#include <algorithm>

namespace authority {

PaneLayout setupLayout()
{
    PaneLayout l;
    const int strip = kToolbarHeight + kPicture1Height;
    l.tree = {0, strip, 2000, 0};
    l.splitter = {l.tree.width + 10, strip, kSplitterWidth, 0};
    l.frame = {l.tree.width + kSplitterWidth + 10, strip, 0, kContentTop + l.contentHeight + 100};
    l.grid = {l.frame.left, l.frame.bottom(), 0, 0};
    // Fills in the sizes left at 0 above: spare is 7600 - 360 - 105 - 750 = 6385, the frame's
    // width 11600 - 2000 - 60 - 80 = 9460 and the grid's height 6385 - 1075 - 10 = 5300.
    return resizeLayout(l, kSetupWidth, kSetupHeight);
}

PaneLayout resizeLayout(PaneLayout l, int width, int height)
{
    // The lower bounds keep spare positive: at a height of 4000 it is still 2785.
    l.windowWidth = std::max(width, kMinWindowWidth);
    l.windowHeight = std::max(height, kMinWindowHeight);
    const int spare = l.windowHeight - kToolbarHeight - kPicture1Height - 750;
    // The hidden panes follow the window too, so that leaving the grid-only
    // view finds them at the window's size.
    l.tree.height = spare;
    l.splitter.height = l.tree.height;
    l.frame.width = l.windowWidth - l.tree.width - l.splitter.width - 80;
    if (l.fullscreen) {
        l.grid.width = l.windowWidth;
        l.grid.height = spare;
        l.pic2Left = l.windowWidth - 600;
        return l;
    }
    l.grid.height = l.tree.height - l.frame.height - 10;
    l.grid.width = l.frame.width;
    return l;
}

PaneLayout sizeControls(PaneLayout l, int x)
{
    // Bounded first, because the positions and widths below all follow from x.
    x = editing::splitterBound(x, l.windowWidth);
    l.tree.width = x;
    l.splitter.left = x + 10;
    l.frame.left = l.grid.left = x + l.splitter.width + 10;
    l.grid.width = kSizeControlsWidth - l.tree.width - l.splitter.width;
    l.frame.width = l.grid.width;
    l.splitter.top = l.tree.top;
    l.splitter.height = l.tree.height;
    return l;
}

PaneLayout fitcontentbox(PaneLayout l, int characters)
{
    if (l.fullscreen)
        return l;
    l.contentHeight = editor::contentBoxHeight(characters);
    l.frame.height = kContentTop + l.contentHeight + 100;
    l.grid.top = l.frame.top + l.frame.height;
    l.grid.height = l.tree.height - l.frame.height;
    return l;
}

PaneLayout enterFullScreen(PaneLayout l)
{
    l.grid.left = 0;
    l.grid.top = kFullScreenGridTop;
    l.grid.width = l.windowWidth;
    l.grid.height = l.windowHeight - kToolbarHeight - kPicture1Height - 750;
    l.fullscreen = true;
    return l;
}

PaneLayout leaveFullScreen(PaneLayout l)
{
    // enterFullScreen() saves no old grid, so it is worked out again from the tree, splitter and
    // frame, which resizeLayout() keeps current meanwhile. With the setup sizes its top is 360 +
    // 1075 + 105 = 1540.
    l.grid.left = l.tree.width + l.splitter.width + 80;
    l.grid.top = kToolbarHeight + l.frame.height + kPicture1Height;
    l.grid.height = l.tree.height - l.frame.height - 10;
    l.grid.width = l.windowWidth - l.tree.width - l.splitter.width - 80;
    l.fullscreen = false;
    return l;
}

} // namespace authority
