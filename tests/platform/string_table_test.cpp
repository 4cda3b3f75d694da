/*
 * Looks up strings by number, with and without language 1033, and checks escapes, the fallback to
 * Chinese and the empty result for unknown numbers.
 */
#include "platform/core/StringTable.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(StringTable, LoadsResourceFilesWithEscapes)
{
    EXPECT_EQ(loadString(2100), QStringLiteral("编目字段"));
    EXPECT_EQ(loadString(2100, 1033), "Cataloguing field");
    EXPECT_EQ(loadString(2101), QStringLiteral("第一行\n第二行\t制表\\反斜"));
}

TEST(StringTable, FallsBackToChineseThenToEmpty)
{
    EXPECT_EQ(loadString(2102, 1033), QStringLiteral("只有中文"));
    // Unlike loadString, hasString does not fall back: it answers for the given language alone.
    EXPECT_FALSE(hasString(2102, 1033));
    EXPECT_TRUE(hasString(2102));
    EXPECT_EQ(loadString(9999), QString());
    EXPECT_EQ(loadString(9999, 1033), QString());
}
