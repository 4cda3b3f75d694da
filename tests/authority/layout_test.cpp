// The window's geometry in twips and the format a file name gives.
#include <gtest/gtest.h>

#include "authority/AuthorityLayout.h"
#include "authority/AuthorityOpening.h"

using namespace authority;

// The frame, the grid and the tree are checked together because a taller content box has to take
// its height from the grid: the grid's top moves down while its lower edge stays where it is.
TEST(Layout, ContentBoxGrowsByLinesOf65)
{
    // The cases sit on either side of each step, and the steps are not evenly spaced: 65
    // characters still fit one line of 405 and 66 take a second, but the third line starts at 130
    // itself, not at 131.
    struct Case
    {
        int characters;
        int height;
    } cases[] = {{0, 405}, {65, 405}, {66, 810}, {129, 810}, {130, 1215}};
    const PaneLayout start = setupLayout();
    for (const Case& c : cases) {
        const PaneLayout l = fitcontentbox(start, c.characters);
        EXPECT_EQ(l.contentHeight, c.height) << c.characters;
        EXPECT_EQ(l.frame.height, kContentTop + c.height + 100);
        EXPECT_EQ(l.grid.top, l.frame.bottom());
        // The grid ends level with the tree.
        EXPECT_EQ(l.grid.top + l.grid.height, l.tree.top + l.tree.height);
    }
    // 10 characters need one line and 70 need two, so frame and grid both shift by exactly one
    // line, 405.
    const PaneLayout one = fitcontentbox(start, 10);
    const PaneLayout two = fitcontentbox(start, 70);
    EXPECT_EQ(two.frame.height - one.frame.height, 405);
    EXPECT_EQ(two.grid.top - one.grid.top, 405);
}

TEST(Layout, GridOnlyViewKeepsTheBoxAlone)
{
    // 300 characters would need several lines beside the tree; here the box keeps the height it
    // had.
    const PaneLayout full = enterFullScreen(setupLayout());
    const PaneLayout after = fitcontentbox(full, 300);
    EXPECT_EQ(after.contentHeight, full.contentHeight);
    EXPECT_EQ(after.grid.top, kFullScreenGridTop);
    EXPECT_EQ(after.grid.width, full.windowWidth);
    const PaneLayout back = leaveFullScreen(full);
    EXPECT_FALSE(back.fullscreen);
    // Left edge and width add up to windowWidth, so the grid ends at the window's right edge.
    EXPECT_EQ(back.grid.left, back.tree.width + back.splitter.width + 80);
    EXPECT_EQ(back.grid.width, back.windowWidth - back.tree.width - back.splitter.width - 80);
}

TEST(Layout, SplitterBounds)
{
    // The bounds themselves are the editing core's (tests/editing/splitterrule_test.cpp).
    EXPECT_EQ(sizeControls(setupLayout(), 200).tree.width, 1300);
    PaneLayout wide = resizeLayout(setupLayout(), 15000, 9000);
    wide = sizeControls(wide, 3000);
    EXPECT_EQ(wide.tree.width, 3000);
    EXPECT_EQ(wide.splitter.left, 3010);
    EXPECT_EQ(wide.grid.left, 3000 + kSplitterWidth + 10);
    // Fixed 11800 until the next resize takes the window's width.
    EXPECT_EQ(wide.grid.width, 11800 - 3000 - kSplitterWidth);
    // The same size given again is enough: the width goes from 11800 - 3000 - kSplitterWidth to
    // one taken from 15000, now less a margin of 80.
    EXPECT_EQ(resizeLayout(wide, 15000, 9000).grid.width, 15000 - 3000 - kSplitterWidth - 80);
}

TEST(Layout, LeavingTheGridOnlyViewFindsThePanesAtTheWindowsSize)
{
    // Opened full screen on a small window, then made larger, then back.
    PaneLayout l = enterFullScreen(resizeLayout(setupLayout(), 6000, 4000));
    // This resize comes while the grid-only view is on, so leaving it must give heights for 12000,
    // not for the 4000 it was entered with.
    l = resizeLayout(l, 15000, 12000);
    l = leaveFullScreen(l);
    EXPECT_EQ(l.tree.height, 12000 - kToolbarHeight - kPicture1Height - 750);
    EXPECT_EQ(l.grid.height, l.tree.height - l.frame.height - 10);
    EXPECT_EQ(l.splitter.height, l.tree.height);
}

TEST(Layout, SmallWindowIsRaisedToTheMinimum)
{
    const PaneLayout l = resizeLayout(setupLayout(), 3000, 2000);
    EXPECT_EQ(l.windowWidth, 6000);
    EXPECT_EQ(l.windowHeight, 4000);
    // The panes are measured from the raised height of 4000, not from the 2000 asked for.
    EXPECT_EQ(l.tree.height, 4000 - kToolbarHeight - kPicture1Height - 750);
    EXPECT_EQ(l.splitter.height, l.tree.height);
}

TEST(Format, FromFileName)
{
    // The template's name decides before the record's (x.cml beside y.usl gives gfcnmarc), the
    // record's counts when the template's is empty, letter case is ignored, and a name without an
    // extension gives gfcnmarc.
    struct Case
    {
        const char* templ;
        const char* record;
        const char* format;
        int index;
    } cases[] = {{"a/x.umu", "", "gfusmarc", 0}, {"a/x.UML", "", "gfusmarc", 0},
                 {"a/x.cmu", "", "gfcnmarc", 1}, {"a/x.cml", "a/y.usl", "gfcnmarc", 1},
                 {"", "a/y.usl", "gfusmarc", 0}, {"", "a/y.csu", "gfcnmarc", 1},
                 {"a/x.ugl", "", "gfusmarc", 0}, {"noext", "", "gfcnmarc", 1}};
    for (const Case& c : cases) {
        AuthorityState s;
        s.templatefilename = QString::fromUtf8(c.templ);
        s.recordfilename = QString::fromUtf8(c.record);
        formatfromfilename(s);
        EXPECT_EQ(s.marcformat.toStdString(), c.format) << c.templ << c.record;
        EXPECT_EQ(s.formatindex, c.index);
    }
    // With both names empty the format already set stays.
    AuthorityState none;
    none.marcformat = QStringLiteral("gfusmarc");
    formatfromfilename(none);
    EXPECT_EQ(none.marcformat, QStringLiteral("gfusmarc"));
}
