/*
 * Reads the window size from the settings and computes where the window's parts go, in twips, with
 * no state between calls. resizeLayout raises the window to its minimum first, so the later
 * subtractions start from the raised sizes, and then fills either the normal or the full-screen
 * set of fields. splitterLayout places only what a splitter move changes.
 */
#include "editor/WindowGeometry.h"

#include "platform/core/SettingKeys.h"

#include <algorithm>

namespace editor {

// The bounds are exclusive and tested after truncation: 4000.9 becomes 4000 and gives 7600. Text
// that is no number reads as 0 and also gives the default.
WindowSize storedWindowSize(const platform::SettingsStore& settings)
{
    WindowSize size;
    // A size saved with a fraction of a twip is still a size.
    const int height = int(platform::readValue(settings, platform::Setting::WindowHeight).toDouble());
    const int width = int(platform::readValue(settings, platform::Setting::WindowWidth).toDouble());
    size.height = height > 4000 && height < 10000 ? height : 7600;
    size.width = width > 5400 && width < 16000 ? width : 11200;
    return size;
}

Layout resizeLayout(const LayoutInput& in, bool fullscreen)
{
    Layout out;
    const int w = std::max(in.windowWidth, 11800);
    const int h = std::max(in.windowHeight, 4000);
    out.windowWidth = w;
    out.windowHeight = h;
    out.pic2Left = w - 600;
    if (!fullscreen) {
        // The tree's height comes first because the grid and the splitter derive from it: 7600 -
        // 570 - 105 - 750 = 6175, so the grid gets 6175 - 1095 - 10 = 5070.
        out.tree = {0, in.treeTop, in.treeWidth, h - in.toolbarHeight - in.picture1Height - 750};
        out.grid.height = out.tree.height - in.frameHeight - 10;
        out.grid.width = w - in.treeWidth - in.splitterWidth - 120;
        out.grid.top = in.gridTop;
        out.grid.left = in.treeWidth + in.splitterWidth + 80;
        out.frameWidth = out.grid.width;
        out.splitterHeight = out.tree.height;
    } else {
        out.grid.width = w - 80;
        // Here the grid's height leads, and the tree, status bar and picture 3 are placed from it.
        out.grid.height = h - 360 - in.picture1Height - in.statusBarHeight - 460 - in.picture3Height;
        out.grid.top = 470;
        out.tree = {0, in.treeTop, in.treeWidth, out.grid.height - 100};
        out.statusBarTop = out.grid.top + out.grid.height + 20;
        out.statusBarFirstPanel = 1000;
        out.picture3Left = w - in.picture3Width;
        out.picture3Top = out.statusBarTop + in.statusBarHeight + 20;
        const int rest = w - in.contentColumnsWidth - 550;
        if (rest > 100)
            out.contentColumnWidth = rest;
        out.frameWidth = out.grid.width;
        out.splitterHeight = out.tree.height;
    }
    out.panelLeft = out.grid.width - in.panelWidth - 400;
    return out;
}

SplitterLayout splitterLayout(int wantedTreeWidth, int windowWidth, int splitterWidth, int panelWidth)
{
    SplitterLayout out;
    const int x = editing::splitterBound(wantedTreeWidth, windowWidth);
    out.treeWidth = x;
    out.splitterLeft = x + 10;
    out.gridLeft = x + splitterWidth + 10;
    // A fixed reference width: the next resize recomputes the grid from the window.
    out.gridWidth = 11800 - x - splitterWidth - 400;
    out.panelLeft = out.gridWidth - panelWidth - 400;
    return out;
}

} // namespace editor
