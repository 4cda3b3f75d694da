// The nine editor colours: stored as decimal Windows colour values and set in
// the program-wide state at once.

#include "config/EditorColourRows.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ShellState.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorColours, ChoicesAreStoredAsDecimalWindowsValues)
{
    configtest::StoreWorld world;
    shell::EditorColours colours;
    config::EditorColourRows rows(world.store(), colours);
    struct Case
    {
        int row;
        QColor chosen;
        const char* stored;
    };
    // A Windows colour value keeps red in the lowest byte and blue in the highest. BB C7 FD thus
    // becomes 0xFDC7BB, which is 16631739, and pure red is 255. The first row is not symmetric, so
    // swapped channels would show up.
    const Case cases[] = {
        {1, QColor(0xBB, 0xC7, 0xFD), "16631739"},
        {7, Qt::red, "255"},
        {9, Qt::white, "16777215"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(rows.setColour(c.row, platform::winFromColor(c.chosen)));
        EXPECT_EQ(world.install("colorset", config::EditorColourRows::valueName(c.row)), c.stored);
        EXPECT_EQ(rows.colour(c.row), QString::fromLatin1(c.stored).toUInt());
    }
    // Row 7 was set to red above, so the shared colours object must already hold the same number
    // as the store.
    EXPECT_EQ(colours.selbackcolor, 255);
    // Rows count from 1 to 9, and the neighbours on both sides are refused.
    EXPECT_FALSE(rows.setColour(0, 0));
    EXPECT_FALSE(rows.setColour(10, 0));
}

TEST(EditorColours, DefaultsKeepTheirValues)
{
    configtest::StoreWorld world;
    shell::EditorColours colours;
    config::EditorColourRows rows(world.store(), colours);
    // Nothing has been stored in this fresh world, so the value comes from the defaults.
    EXPECT_EQ(QString::number(rows.colour(1)), "16631739");
    EXPECT_EQ(rows.colour(7), 0xFFFF00u); // shows cyan: blue and green
    EXPECT_EQ(config::EditorColourRows::caption(7), QStringLiteral("选择行背景色"));
}

} // namespace
