// The splitter between tree and grid: the tree's bounds where it is dropped,
// and the drag bar held inside the window.

#include <gtest/gtest.h>

#include "editing/SplitterRule.h"

namespace {

TEST(SplitterRule, TreeBoundsAndDragBar)
{
    struct Case
    {
        int x;
        int width;
        int tree;
    } cases[] = {{200, 11600, 1300}, {5000, 11600, 5000}, {11000, 11600, 10100}, {200, 2500, 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(editing::splitterBound(c.x, c.width), c.tree) << c.x << " " << c.width;
    EXPECT_EQ(editing::dragBarLeft(100, -500, 9000), 0);
    EXPECT_EQ(editing::dragBarLeft(8000, 5000, 9000), 9000);
    EXPECT_EQ(editing::dragBarLeft(100, 400, 9000), 500);
    EXPECT_EQ(editing::dragBarLeft(100, 400, -5), 0);
}

} // namespace
