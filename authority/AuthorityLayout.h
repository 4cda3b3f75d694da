#pragma once
// Where the authority window's panes go, in twips, as pure functions of the
// window's size, the splitter's position, the content box's text length and
// the view (the tree beside the box panel and the grid, or the grid alone).
// The window applies a PaneLayout to its widgets; nothing here touches one.

namespace authority {

struct Pane
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int bottom() const { return top + height; }
};

// The fixed parts of the window (twips).
inline constexpr int kToolbarHeight = 360;
inline constexpr int kPicture1Height = 105;
inline constexpr int kSplitterWidth = 60;
inline constexpr int kContentTop = 570; // the content box's top inside frame1
inline constexpr int kFullScreenGridTop = 490;
inline constexpr int kMinWindowWidth = 6000;
inline constexpr int kMinWindowHeight = 4000;
inline constexpr int kSetupWidth = 11600;
inline constexpr int kSetupHeight = 7600;
inline constexpr int kSizeControlsWidth = 11800; // SizeControls' grid width is taken from it

struct PaneLayout
{
    int windowWidth = kSetupWidth;
    int windowHeight = kSetupHeight;
    bool fullscreen = false;
    Pane tree;
    Pane splitter;
    Pane frame;
    Pane grid;
    int contentHeight = 405;
    int pic2Left = 0;
};

// The window's first arrangement (11600 x 7600, the tree and the panel under
// the strip, the grid under the panel), then laid out for that size.
PaneLayout setupLayout();
// The window resized; a size below 6000 x 4000 is raised to it first.
PaneLayout resizeLayout(PaneLayout layout, int width, int height);
// The splitter dropped at x (the tree's new width), held by the editing
// core's splitter rule (editing/SplitterRule.h), as the drag bar is.
PaneLayout sizeControls(PaneLayout layout, int x);
// The content box height for a text of so many characters, and the panel and
// grid around it; nothing changes in the grid-only view.
PaneLayout fitcontentbox(PaneLayout layout, int characters);
// Into and out of the grid-only view.
PaneLayout enterFullScreen(PaneLayout layout);
PaneLayout leaveFullScreen(PaneLayout layout);

} // namespace authority
