/*
 * Pins down the results of VB-style string, number and Boolean helpers by feeding them literal
 * inputs. Several tests run a table through one function and print the input of a failing row, so
 * the row can be found by its text. Failing calls go through errorNumberOf, which turns a raised
 * RuntimeError into a plain number that can be compared like any other result.
 */
#include "platform/core/VbRuntime.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vb;

namespace {

// The number of the RuntimeError that call raises; 0 when it raises none.
int errorNumberOf(const std::function<void()>& call)
{
    // Only RuntimeError is turned into a number; another kind of exception passes through and
    // fails the test that made the call.
    try {
        call();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

struct LikeCase
{
    const char16_t* text;
    const char16_t* pattern;
    bool matches;
};

TEST(VbRuntime, Like)
{
    const QString longA = QString(5000, QLatin1Char('a'));
    // Rows worth knowing: an empty list as in a[]b matches nothing at all, so "ab" fits; a hyphen
    // at the end of a list stands for itself; ! and ] outside a list are ordinary letters; case
    // counts.
    const LikeCase cases[] = {
        {u"", u"", true},
        {u"", u"*", true},
        {u"a", u"", false},
        {u"abc", u"a?c", true},
        {u"ac", u"a?c", false},
        {u"abc", u"a*", true},
        {u"abc", u"*c", true},
        {u"abc", u"*b*", true},
        {u"abc", u"*d*", false},
        {u"a1", u"a#", true},
        {u"ab", u"a#", false},
        {u"b", u"[a-c]", true},
        {u"d", u"[a-c]", false},
        {u"d", u"[!a-c]", true},
        {u"b", u"[!a-c]", false},
        {u"-", u"[a-]", true},
        {u"*", u"[*]", true},
        {u"x", u"[*]", false},
        {u"ab", u"a[]b", true},
        {u"A", u"a", false},
        {u"中文", u"中?", true},
        {u"010", u"###", true},
        {u"ISBN 7-1", u"ISBN*", true},
        {u"!", u"!", true},
        {u"]", u"]", true},
        {u"aXb", u"a[XY]b", true},
        {u"abcabd", u"*abd", true},
        {u"mississippi", u"*sip*", true},
        {u"mississippi", u"m*iss*ppi", true},
        {u"abab", u"*ab*ab", true},
        {u"aab", u"*?b", true},
    };
    for (const LikeCase& c : cases) {
        const QString text = QString::fromUtf16(c.text), pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(like(text, pattern), c.matches) << text.toStdString() << " Like " << pattern.toStdString();
    }
    // Patterns that make backtracking matchers explode are answered directly.
    EXPECT_FALSE(like(longA, QStringLiteral("*a*a*a*a*a*b")));
    // The same pattern with a fitting end: a matcher that simply gave up on long text would pass
    // the line above but fail here.
    EXPECT_TRUE(like(longA + "b", QStringLiteral("*a*a*a*a*a*b")));
    EXPECT_FALSE(like(longA, QStringLiteral("*?*?*?*?*?*?*b")));
}

TEST(VbRuntime, LikeRejectsBrokenPatterns)
{
    // The first list is never closed and the second range runs backwards. The text is only "a", so
    // a[z-a] must raise although the text is used up before the list is reached.
    for (const char* pattern : {"[abc", "a[z-a]"})
        EXPECT_EQ(errorNumberOf([&] { like(QStringLiteral("a"), QString::fromLatin1(pattern)); }), InvalidPattern)
            << pattern;
}

TEST(VbRuntime, TrimRemovesBlanksOnly)
{
    EXPECT_EQ(trim(QStringLiteral("  a b  ")), "a b");
    // Tabs are kept, and so is the ideographic space U+3000 below: only the ordinary blank is
    // trimmed.
    EXPECT_EQ(trim(QStringLiteral("\ta\t")), "\ta\t");
    EXPECT_EQ(ltrim(QStringLiteral("  a ")), "a ");
    EXPECT_EQ(rtrim(QStringLiteral("  a ")), "  a");
    EXPECT_EQ(trim(QStringLiteral("   ")), "");
    EXPECT_EQ(trim(QStringLiteral("\u3000a")), QStringLiteral("\u3000a"));
}

TEST(VbRuntime, IsNumeric)
{
    // A blank may follow the sign and D may introduce an exponent, but a comma may not come first.
    // 8 is no octal digit, and 1e400 is refused because it exceeds the range of a double.
    const std::pair<const char*, bool> cases[] = {
        {"12", true},    {" 12 ", true}, {"-1.5", true},   {"+3", true},   {".5", true},   {"1.", true},
        {"1e5", true},   {"1E-3", true}, {"2d2", true},    {"&H1F", true}, {"&hff", true}, {"&O17", true},
        {"1,000", true}, {"- 1", true},  {"", false},      {" ", false},   {"abc", false}, {"1a", false},
        {"+", false},    {".", false},   {"1e", false},    {"&H", false},  {"&HG", false}, {"&O8", false},
        {",1", false},   {"1 2", false}, {"1e400", false},
    };
    for (const auto& [text, numeric] : cases)
        EXPECT_EQ(isNumeric(QString::fromLatin1(text)), numeric) << text;
}

TEST(VbRuntime, Val)
{
    // Blanks inside the number are skipped, so "1 2 3" gives 123, while a comma ends it, so
    // "1,000" gives 1. Four hex digits are read as a signed 16-bit value: &HFFFF is -1, but
    // &HFFFFF is 1048575.
    const std::pair<const char*, double> cases[] = {
        {"123", 123},  {"1 2 3", 123}, {"  -1.5xyz", -1.5}, {"12abc3", 12},       {"abc", 0},
        {"", 0},       {"&H10", 16},   {"&HFFFF", -1},      {"&HFFFFF", 1048575}, {"&O17", 15},
        {"1e3", 1000}, {"1,000", 1},   {"\t7\n", 7},        {"2.5e", 2.5},        {".5", 0.5},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromLatin1(text)), value) << text;
}

TEST(VbRuntime, ToIntRoundsHalfToEvenAndRaises)
{
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Unlike val, toInt accepts
    // the comma in "1,000" as grouping.
    const std::pair<const char*, int> cases[] = {
        {"2.5", 2},   {"3.5", 4},    {"-2.5", -2},     {"1.4", 1},         {" 7 ", 7},      {"True", -1},
        {"false", 0}, {"&HFF", 255}, {"32767", 32767}, {"-32768", -32768}, {"1,000", 1000},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(toInt(QString::fromLatin1(text)), value) << text;
    EXPECT_EQ(toLong(QStringLiteral("100000")), 100000);
    // Text that is no number and a number outside -32768 to 32767 raise different errors.
    const std::pair<const char*, int> errors[] = {
        {"", TypeMismatch}, {"abc", TypeMismatch}, {"32768", Overflow}, {"-40000", Overflow}};
    for (const auto& error : errors) {
        const char* text = error.first;
        EXPECT_EQ(errorNumberOf([&] { toInt(QString::fromLatin1(text)); }), error.second) << text;
    }
    EXPECT_THROW(toLong(QStringLiteral("3000000000")), RuntimeError);
}

TEST(VbRuntime, SubstringsAreOneBased)
{
    const QString s = QStringLiteral("abcdef");
    EXPECT_EQ(mid(s, 2, 3), "bcd");
    EXPECT_EQ(mid(s, 4), "def");
    EXPECT_EQ(mid(s, 7), "");
    EXPECT_EQ(mid(s, 5, 10), "ef");
    EXPECT_EQ(left(s, 2), "ab");
    EXPECT_EQ(left(s, 10), s);
    EXPECT_EQ(right(s, 2), "ef");
    EXPECT_EQ(inStr(s, QStringLiteral("cd")), 3);
    EXPECT_EQ(inStr(4, s, QStringLiteral("cd")), 0);
    EXPECT_EQ(inStr(s, QStringLiteral("x")), 0);
    // An empty search text is found at the start position itself, as long as that lies within the
    // text; 7 is past the six letters and gives 0.
    EXPECT_EQ(inStr(3, s, QString()), 3);
    EXPECT_EQ(inStr(7, s, QString()), 0);
    EXPECT_EQ(inStrRev(QStringLiteral("abcabc"), QStringLiteral("bc")), 5);
    // The start position limits where a match may end, not where it begins. The second "bc" fills
    // positions 5 and 6, so starts 4 and 5 still find the one at 2, and only 6 finds it.
    EXPECT_EQ(inStrRev(QStringLiteral("abcabc"), QStringLiteral("bc"), 4), 2);
    EXPECT_EQ(inStrRev(QStringLiteral("abcabc"), QStringLiteral("bc"), 5), 2);
    EXPECT_EQ(inStrRev(QStringLiteral("abcabc"), QStringLiteral("bc"), 6), 5);
    EXPECT_EQ(inStrRev(s, QString()), 6);
    EXPECT_EQ(inStrRev(s, QString(), 2), 2);
    // A start beyond the end gives 0 and raises nothing, unlike the starts 0 and -2 below.
    EXPECT_EQ(inStrRev(s, QStringLiteral("a"), 9), 0);
    // 中 is one UTF-16 unit, 😀 two.
    EXPECT_EQ(inStr(QStringLiteral("😀中"), QStringLiteral("中")), 3);

    const std::function<void()> invalid[] = {
        [&] { mid(s, 0); },
        [&] { mid(s, 1, -2); },
        [&] { left(s, -1); },
        [&] { right(s, -1); },
        [&] { inStr(0, s, "a"); },
        [&] { inStrRev(s, "a", 0); },
        [&] { inStrRev(s, "a", -2); },
    };
    for (const auto& call : invalid)
        EXPECT_EQ(errorNumberOf(call), InvalidProcedureCall);
}

TEST(VbRuntime, Booleans)
{
    EXPECT_EQ(boolText(true), "True");
    EXPECT_EQ(boolText(false), "False");
    EXPECT_TRUE(toBool(QStringLiteral("TRUE")));
    EXPECT_FALSE(toBool(QStringLiteral("false")));
    // Numeric text is accepted too, with 0 as False; other words and empty text raise.
    EXPECT_TRUE(toBool(QStringLiteral("-1")));
    EXPECT_FALSE(toBool(QStringLiteral("0")));
    EXPECT_THROW(toBool(QStringLiteral("Yes")), RuntimeError);
    EXPECT_THROW(toBool(QString()), RuntimeError);
}

TEST(VbRuntime, ErrorsCarryTheirNumberAndText)
{
    const RuntimeError e(TypeMismatch);
    EXPECT_EQ(e.number(), 13);
    EXPECT_EQ(e.text(), QStringLiteral("类型不匹配"));
    EXPECT_EQ(RuntimeError(5, QStringLiteral("x")).text(), "x");
}

} // namespace
