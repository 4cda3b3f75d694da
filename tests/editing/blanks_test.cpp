// The one rule for blanks: subfield data keeps its trailing blanks unless
// its definition's flag "B" drops them; the leading ones typed after a code
// go unless "T" or "B" keeps them.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/Blanks.h"

namespace {

TEST(Blanks, TrimByFlag)
{
    struct Case
    {
        const char* flag;
        const char* result;
        bool keepsLeading;
    };
    const Case cases[] = {
        {"T", "  a b  ", true}, {"B", "  a b", true}, {"H", "a b  ", false},
        {"P", "a b  ", false},  {"", "a b  ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editing::trimByFlag(QStringLiteral("  a b  "), QString::fromUtf8(c.flag)),
                  QString::fromUtf8(c.result))
            << c.flag;
        EXPECT_EQ(editing::keepsBlanks(QString::fromUtf8(c.flag)), c.keepsLeading) << c.flag;
    }
    // A control number keeps its form.
    EXPECT_EQ(editing::trimByFlag(QStringLiteral("sn 92004430 "), QString()), QStringLiteral("sn 92004430 "));
    EXPECT_EQ(editing::trimBlanks(QStringLiteral("  x  "), true, true), QStringLiteral("x"));
    EXPECT_EQ(editing::trimBlanks(QStringLiteral("    "), false, true), QString());
}

} // namespace
