// The window's geometry in twips: the stored size's open bounds, both resize
// layouts, the drag bar's limits and the splitter layout's fixed reference width.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

#include "editor/WindowGeometry.h"

using namespace editor;

// The stored size counts only strictly inside 4000 to 10000 for the height and 5400 to 16000 for
// the width. A value on a bound falls back to the default, 7600 by 11200.
TEST(WindowGeometry, StoredSizeBoundsAreExclusive)
{
    struct Case
    {
        const char* height;
        const char* width;
        int wantHeight;
        int wantWidth;
    };
    // Fractions are cut, not rounded: 9999.5 gives 9999, where rounding would reach 10000 and be
    // refused. Text that is not a number, and empty text, give the defaults.
    const Case cases[] = {
        {"4000", "5400", 7600, 11200},    {"10000", "16000", 7600, 11200}, {"4001", "5401", 4001, 5401},
        {"9999.5", "15999", 9999, 15999}, {"x", "", 7600, 11200},
    };
    for (const Case& c : cases) {
        editortest::EditorWorld world;
        ASSERT_TRUE(
            world.configure(QStringLiteral("[QuillcatClient\\myapp\\defaultwindowsize]\nheight=%1\nwidth=%2")
                                .arg(QString::fromUtf8(c.height), QString::fromUtf8(c.width))));
        const WindowSize size = storedWindowSize(world.settings);
        EXPECT_EQ(size.height, c.wantHeight) << c.height;
        EXPECT_EQ(size.width, c.wantWidth) << c.width;
    }
    // With nothing configured both dimensions take their defaults, so callers get a usable size
    // without checking for a missing section.
    editortest::EditorWorld empty;
    EXPECT_EQ(storedWindowSize(empty.settings).width, 11200);
    EXPECT_EQ(storedWindowSize(empty.settings).height, 7600);
}

TEST(WindowGeometry, ResizeLayouts)
{
    LayoutInput in;
    in.windowWidth = 9000;  // snaps to 11800
    in.windowHeight = 3000; // snaps to 4000
    const Layout normal = resizeLayout(in, false);
    EXPECT_EQ(normal.windowWidth, 11800);
    EXPECT_EQ(normal.windowHeight, 4000);
    // The sums are left written out to show which margins are taken off. Here the tree gets 4000 -
    // 570 - 105 - 750 = 2575, and the grid below it 2575 - 1095 - 10 = 1470.
    EXPECT_EQ(normal.tree.height, 4000 - 570 - 105 - 750);
    EXPECT_EQ(normal.grid.height, normal.tree.height - 1095 - 10);
    EXPECT_EQ(normal.grid.width, 11800 - 1665 - 45 - 120);
    EXPECT_EQ(normal.frameWidth, normal.grid.width);
    EXPECT_EQ(normal.splitterHeight, normal.tree.height);
    EXPECT_EQ(normal.pic2Left, 11800 - 600);
    EXPECT_EQ(normal.panelLeft, normal.grid.width - 5355 - 400);

    in.windowWidth = 14000;
    in.windowHeight = 9000;
    const Layout full = resizeLayout(in, true);
    EXPECT_EQ(full.grid.width, 14000 - 80);
    EXPECT_EQ(full.grid.height, 9000 - 360 - 105 - 372 - 460 - 300);
    EXPECT_EQ(full.tree.height, full.grid.height - 100);
    EXPECT_EQ(full.statusBarTop, full.grid.top + full.grid.height + 20);
    EXPECT_EQ(full.picture3Left, 14000 - 4400);
    EXPECT_EQ(full.picture3Top, full.statusBarTop + 372 + 20);
    EXPECT_EQ(full.contentColumnWidth, 14000 - 4100 - 550);
    // Only 14000 - 13400 = 600 twips remain beside the columns. The result is then -1 and not a
    // width, so a caller must test for it before resizing the column.
    in.contentColumnsWidth = 13400; // no room left: column 5 stays
    EXPECT_EQ(resizeLayout(in, true).contentColumnWidth, -1);
}

TEST(WindowGeometry, SplitterDragAndLayout)
{
    // The start and the movement are added and the sum is held between 0 and the last argument:
    // 1680 - 5000 = -3320 becomes 0, and 1680 + 50000 = 51680 becomes 12000.
    EXPECT_EQ(dragBarLeft(1680, -5000, 12000), 0);
    EXPECT_EQ(dragBarLeft(1680, 50000, 12000), 12000);
    EXPECT_EQ(dragBarLeft(1680, 300, 12000), 1980);
    struct Case
    {
        int wanted;
        int windowWidth;
        int tree;
    };
    // In a 12000 wide window a tree of 100 is raised to 1300, one of 20000 is lowered to 10500,
    // and 3000 lies between and is kept.
    const Case cases[] = {{100, 12000, 1300}, {20000, 12000, 10500}, {3000, 12000, 3000}};
    for (const Case& c : cases) {
        const SplitterLayout s = splitterLayout(c.wanted, c.windowWidth, 45, 5355);
        EXPECT_EQ(s.treeWidth, c.tree);
        EXPECT_EQ(s.splitterLeft, c.tree + 10);
        // The grid's right edge lies at the fixed reference whatever the tree.
        EXPECT_EQ(s.gridLeft + s.gridWidth, 11410);
        EXPECT_EQ(s.panelLeft, s.gridWidth - 5355 - 400);
    }
}
