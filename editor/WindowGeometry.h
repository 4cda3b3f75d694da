#pragma once
// The cataloguing window's layout as pure functions of sizes in twips: the
// window size read from the settings, the normal and full-screen layouts on
// resize, the splitter drag and the splitter layout. The window converts the
// results to pixels; nothing here touches a widget. Where the splitter may go
// is the rule both editor windows follow (editing/SplitterRule.h); what is
// placed around it is this window's own.

#include "editing/SplitterRule.h"

#include <QString>

namespace platform {
class SettingsStore;
}

namespace editor {

struct TwipRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipRect&) const = default;
};

// The sizes that stay as placed (heights of the bands, the tree's width).
struct LayoutInput
{
    int windowWidth = 11200;
    int windowHeight = 7600;
    int toolbarHeight = 570;
    int picture1Height = 105;
    int frameHeight = 1095;
    int treeWidth = 1665;
    int treeTop = 465;
    int splitterWidth = 45;
    int statusBarHeight = 372;
    int picture3Height = 300;
    int picture3Width = 4400;
    int panelWidth = 5355;
    int gridTop = 1560;
    int contentColumnsWidth = 4100; // widths of grid columns 0 to 4
};

struct Layout
{
    int windowWidth = 0;
    int windowHeight = 0;
    TwipRect tree;
    TwipRect grid;
    int frameWidth = 0;
    int splitterHeight = 0;
    int pic2Left = 0;
    int statusBarTop = 0;
    int statusBarFirstPanel = 0;
    int picture3Left = 0;
    int picture3Top = 0;
    int contentColumnWidth = -1; // -1: leave column 5 alone
    int panelLeft = 0;
};

// defaultwindowsize: width and height, each inside its open bounds or the default.
struct WindowSize
{
    int width = 11200;
    int height = 7600;
};
WindowSize storedWindowSize(const platform::SettingsStore& settings);

// Form_Resize: the window snaps to at least 11800 x 4000 first.
Layout resizeLayout(const LayoutInput& in, bool fullscreen);

// The drag bar's left for a mouse position over the splitter, held inside the window.
using editing::dragBarLeft;

struct SplitterLayout
{
    int treeWidth = 0;
    int splitterLeft = 0;
    int gridLeft = 0;
    int gridWidth = 0;
    int panelLeft = 0;
};
// SizeControls for a wanted tree width, bounded by editing::splitterBound.
SplitterLayout splitterLayout(int wantedTreeWidth, int windowWidth, int splitterWidth, int panelWidth);

} // namespace editor
