// The five configurable checks on small rule fixtures, their matchers and
// the CheckMarc driver.
#include "validation/CheckMarc.h"
#include "validation/ConfigurableChecks.h"
#include "validation/RuleMatching.h"
#include "validation/ValidatorState.h"

#include "ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <sys/wait.h>
#include <unistd.h>

using namespace validation;
using validationtest::makeRecord;
using validationtest::StoreWorld;

namespace {

// Fixture for the tests that call one check directly. A check reads its rules from the store, puts
// its findings into state.checkMessage and shows boxes on the scripted sink, so a test imports
// rules, runs the check, then looks at lines() or world.messages(). gtest builds a new fixture
// object for each test, so neither rules nor findings carry over from one test to the next.
struct Checks : ::testing::Test
{
    StoreWorld world;
    ValidatorState state;
    // Must stay declared below world and state: members are initialised in declaration order, and
    // this one is built from both.
    CheckContext ctx{world.store(), world.messages(), state};
    // Puts the state at its starting point; tests that check several records repeat the call in
    // between, so that lines() holds the findings of the last run alone.
    void SetUp() override { state.checkInit(); }
    // A finding ends with a newline, so a plain split would leave an empty last entry. With
    // SkipEmptyParts an empty list means that there was no finding.
    QStringList lines() const { return state.checkMessage.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// ---- matchers

TEST(Matchers, ValueLists)
{
    // expected is the matcher's result code: 1 for an accepted value, 4 for a value outside the
    // rule.
    struct Case
    {
        const char* rule;
        const char* value;
        int expected;
    };
    // A rule is a comma-separated list of characters and ranges, and "!" turns an item round:
    // "0-9,!a" accepts b through its second item but refuses a, which neither item covers. The
    // edge cases are that an empty or two-character value fails "a-z", a reversed range such as
    // "z-a" holds nothing, "a(3)" does not accept a plain a, and the gap in "a,,b" does not stand
    // for a literal comma.
    const Case cases[] = {
        {"a-c,x", "b", 1},
        {"a-c,x", "d", 4},
        {"a-c,x", "x", 1},
        {"!0-9", "a", 1},
        {"!0-9", "5", 4},
        {"a(3),b", "a", 4},
        {"a(3),b", "b", 1},
        {"a-z", "ab", 4},
        {"a-z", "", 4},
        {"z-a", "m", 4},
        {"[", "[", 1},
        {"!", "q", 1},
        {"0-9,!a", "a", 4},
        {"0-9,!a", "b", 1},
        {"a,,b", ",", 4},
        // Ranges reaching past ASCII, and values past it.
        {"a-\xff", "z", 1},
        {"a-\xff", "\xe9", 1},
        {"\xe0-\xff", "\xe9", 1},
        {"!\xe0-\xff", "\xe9", 4},
        {"!\xe0-\xff", "a", 1},
        {"x", "\xe9", 4},
        {"!x", "\xe9", 1},
    };
    // QLatin1String maps each byte to the character of the same number, so "\xe9" arrives as one
    // character, U+00E9. Read as UTF-8 these lone bytes would be malformed and the cases past
    // ASCII would test something else.
    for (const Case& c : cases)
        EXPECT_EQ(matchValueRule(QLatin1String(c.rule), QLatin1String(c.value)), c.expected)
            << c.rule << " " << c.value;
}

// The result tells why an indicator is refused, and checkField words its finding accordingly: 2
// for a value where the rule is empty, 3 for a non-blank where the rule is UN, 4 for a value
// outside the list. Changing a code here means changing those messages too.
TEST(Matchers, IndicatorRules)
{
    // No rule and no indicator agree with each other, as in a control field.
    EXPECT_EQ(matchIndicatorRule(QString(), QString()), 1);
    EXPECT_EQ(matchIndicatorRule(QString(), QStringLiteral("1")), 2);
    EXPECT_EQ(matchIndicatorRule(QStringLiteral("UN"), QStringLiteral(" ")), 1);
    EXPECT_EQ(matchIndicatorRule(QStringLiteral("UN"), QStringLiteral("a")), 3);
    EXPECT_EQ(matchIndicatorRule(QStringLiteral("0-9"), QStringLiteral("x")), 4);
}

// Rules count positions from 0, whereas PositionRange.start counts from 1, as the findings do.
// "7-10" therefore becomes start 8 and length 10 - 7 + 1 = 4.
TEST(Matchers, PositionRanges)
{
    struct Case
    {
        const char* text;
        int start;
        int length;
    };
    // Length 0 marks a text that gives no usable range: an open end, a third number, a reversed
    // pair, an empty text or a number that is too large.
    const Case cases[] = {{"6", 7, 1},     {"0-3", 1, 4}, {"7-10", 8, 4}, {"5-", 0, 0},    {"-5", 0, 0},
                          {"1-2-3", 0, 0}, {"3-1", 0, 0}, {"", 0, 0},     {"99999", 0, 0}, {"1-70000", 0, 0}};
    for (const Case& c : cases) {
        const PositionRange r = parsePositionRange(QLatin1String(c.text));
        EXPECT_EQ(r.length, c.length) << c.text;
        // For an unusable range just the length is laid down, so start is compared for usable ones
        // alone.
        if (c.length > 0) {
            EXPECT_EQ(r.start, c.start) << c.text;
        }
    }
}

// A bare code does not select even itself: "a" needs a comma beside it or stars around it, while
// "*" alone takes a code it does not name. An unclosed bracket gives no match. A rule fixture that
// writes subfield=a for a value check would therefore select nothing, which is why kValueRules
// uses *a*.
TEST(Matchers, SubfieldPatterns)
{
    EXPECT_TRUE(subfieldPatternSelects(QStringLiteral("a,"), QStringLiteral("a")));
    EXPECT_TRUE(subfieldPatternSelects(QStringLiteral(",a"), QStringLiteral("a")));
    EXPECT_TRUE(subfieldPatternSelects(QStringLiteral("*a*"), QStringLiteral("a")));
    EXPECT_TRUE(subfieldPatternSelects(QStringLiteral("*"), QStringLiteral("q")));
    EXPECT_FALSE(subfieldPatternSelects(QStringLiteral("a"), QStringLiteral("a")));
    EXPECT_FALSE(subfieldPatternSelects(QStringLiteral("[a"), QStringLiteral("a")));
}

// ---- check 1

const char* kNecessaryRules = R"(
[myapp\configuration\usmarc\member]
245=245
100=100
[myapp\configuration\usmarc\245]
necessary=M
[myapp\configuration\usmarc\100]
necessary=m
[myapp\configuration\usmarc\245\member]
|a=|a
|A1=|A1
[myapp\configuration\usmarc\245\|a]
necessary=M
[myapp\configuration\usmarc\245\|A1]
necessary=M
)";

// The member keys list which fields, and which subfields of a field, are looked at; the necessary
// value of each one's own key then decides. Only a capital M obliges: field 100 has a small m and
// is not reported in any case below. The key |A1 stands for subfield A, which the finding names as
// 245|A.
TEST_F(Checks, NecessaryFieldsAndSubfields)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kNecessaryRules)));
    struct Case
    {
        QStringList record;
        QStringList expected;
    };
    // A missing 245 gives one line and none for its subfields. A 245 that is there but blank gives
    // the field line and both subfield lines, although a complete 245 follows it. Subfields are
    // wanted in each occurrence, so the fourth record fails for its second 245, and within one
    // occurrence a blank |a is made good by a later filled one.
    const Case cases[] = {
        {{"001 x"}, {"必备字段 245 不存在."}},
        {{"245 10   ", "245 10|aTitle|AUpper"},
         {"必备字段 245 不存在.", "必备字段 245|a 不存在.", "必备字段 245|A 不存在."}},
        {{"245 10|a   "}, {"必备字段 245|a 不存在.", "必备字段 245|A 不存在."}},
        {{"245 10|aTitle|AUp", "245 10|bSub|AUp"}, {"必备字段 245|a 不存在."}},
        {{"245 10|a |aTitle|AUp"}, {}},
    };
    for (const Case& c : cases) {
        state.checkInit();
        // The result is true with findings as well as without; it says that the rules could be
        // used, not that the record passed. The next test shows the false case.
        EXPECT_TRUE(
            checkNecessary(ctx, *makeRecord(QStringLiteral("usmarc"), c.record), QStringLiteral("usmarc")));
        EXPECT_EQ(lines(), c.expected) << c.record.join(QLatin1Char('/')).toStdString();
    }
}

// The store is left empty, so there is no list of members to walk. The check reports this by its
// result and a box, not as a finding about the record.
TEST_F(Checks, NecessaryWithoutMemberListTellsTheUser)
{
    EXPECT_FALSE(checkNecessary(ctx, *makeRecord(QStringLiteral("usmarc"), {"001 x"}), QStringLiteral("usmarc")));
    EXPECT_EQ(world.messages().texts(), QStringList{QStringLiteral("注册表出错")});
    EXPECT_TRUE(state.checkMessage.isEmpty());
}

// With 41 mandatory fields, 500 to 540, and none of them in the record, there is one finding more
// than the 40 lines that the message may hold.
TEST_F(Checks, NecessaryStopsAtTheLimit)
{
    QString rules = QStringLiteral("[myapp\\configuration\\usmarc\\member]\n");
    // Two loops are needed because regText puts each name=value line under the section named last:
    // the whole member list has to be written before the first field's own section begins.
    for (int t = 500; t < 541; ++t)
        rules += QStringLiteral("%1=%1\n").arg(t);
    for (int t = 500; t < 541; ++t)
        rules += QStringLiteral("[myapp\\configuration\\usmarc\\%1]\nnecessary=M\n").arg(t);
    ASSERT_TRUE(world.importReg(rules));
    checkNecessary(ctx, *makeRecord(QStringLiteral("usmarc"), {"001 x"}), QStringLiteral("usmarc"));
    // The 41st missing field gets no line. The counter ends one above the number of lines, 41 for
    // 40, just as SecondRunStartsAfresh expects 2 for a single line.
    EXPECT_EQ(lines().size(), 40);
    EXPECT_EQ(state.checkErrorCount, 41);
}

// ---- check 2

const char* kFieldRules = R"(
[myapp\configuration\usmarc\008]
field=008
length=16
indicator1=
indicator2=
[myapp\configuration\usmarc\245]
field=245
repeat=NR
indicator1=UN
indicator2=0-9
subnecessary=a,b
[myapp\configuration\usmarc\245\|a]
subfield=a
repeat=NR
length=3
[myapp\configuration\usmarc\245\|b]
subfield=b
length=3
[myapp\configuration\usmarc\245\|A1]
subfield=A
[myapp\configuration\usmarc\650]
field=650
indicator1=0-9
indicator2=0-9
subnecessary=(2)
)";

// The fixture has one rule of each shape: 008 with empty indicator rules for a control field, 245
// with limits on repeats, lengths and needed subfields, and 650 without any subfield keys.
TEST_F(Checks, FieldRules)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kFieldRules)));
    struct Case
    {
        QStringList record;
        QStringList expected;
    };
    // Blanks after the tag matter: "245  5" has a blank first and a 5 as second indicator. When
    // 245 occurs twice, the repeat is the one finding, and the |b missing from the second copy is
    // not reported. Repeated |a is likewise reported once, at subfield 1; the four-character
    // copies that follow add no length finding against length=3. Subfield numbers count all
    // subfields of the field, so the short |b is number 3. For 650, subnecessary=(2) asks for no
    // subfield.
    const Case cases[] = {
        {{"008 123456789012345"}, {"字段 008的长度小于规定的长度 16."}},
        {{"100 1 |ax"}, {"字段 100 在规则中不存在."}},
        {{"245  5|aabc|bxyz|Aup"}, {}},
        {{"245 a5|aabc|bxyz"}, {"字段 245的指示符1 在规则中未被定义,所以 a 应当是空格."}},
        {{"245  x|aabc|bxyz"}, {"字段 245的指示符2 的取值范围是 0-9,所以 x 是错误的."}},
        {{"245  5|aabc|bxyz", "245  5|aabc"}, {"字段 245 是不可重复的."}},
        {{"245  5|aabc"}, {"字段 245的必备子字段 b 不存在."}},
        {{"245  5|aabc|babc|bab|aabcd|aabcd"},
         {"字段 245的第 1 个子字段 |a 是不可重复的.", "字段 245的第 3 个子字段 |b的长度小于规定的长度 3."}},
        {{"245  5|aabc|b1234|qx"},
         {"字段 245的第 2 个子字段 |b的长度大于规定的长度 3.", "字段 245的第 3 个子字段 |q 在规则中不存在."}},
        {{"650 1 |ax"},
         {"字段 650的指示符2 的取值范围是 0-9,所以   是错误的.", "字段 650的第 1 个子字段 |a 在规则中不存在."}},
    };
    for (const Case& c : cases) {
        state.checkInit();
        checkField(ctx, *makeRecord(QStringLiteral("usmarc"), c.record), QStringLiteral("usmarc"));
        EXPECT_EQ(lines(), c.expected) << c.record.join(QLatin1Char('/')).toStdString();
    }
}

// Covers indicators that makeRecord does not produce from ordinary lines, so they are set on the
// finished record. Item counts from 1.
TEST_F(Checks, FieldRulesOnIndicatorShapes)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kFieldRules)));
    auto record = makeRecord(QStringLiteral("usmarc"), {"245  5|aabc|bxyz"});
    record->Item(1)->setIndicator(QStringLiteral("1"));
    checkField(ctx, *record, QStringLiteral("usmarc"));
    // An indicator of the wrong length gives this one line; its single character is not tested
    // against the UN rule.
    EXPECT_EQ(lines(), QStringList{"字段 245的指示符 1的长度应当是2."});
    state.checkInit();
    // Without an indicator the field is treated as having no subfields, though its content still
    // reads |aabc|bxyz. The findings therefore name a and b as missing and then say that subfields
    // are expected.
    record->Item(1)->setIndicator(QString());
    checkField(ctx, *record, QStringLiteral("usmarc"));
    EXPECT_EQ(lines(), (QStringList{"字段 245的指示符 的长度应当是2.", "字段 245的必备子字段 a 不存在.",
                                    "字段 245的必备子字段 b 不存在.", "字段 245 应当有子字段."}));
    state.checkInit();
    auto control = makeRecord(QStringLiteral("usmarc"), {"008 1234567890123456"});
    // The reverse case: a control field that has been given indicators. Its 16 characters satisfy
    // the length rule, so the lines that follow come from the two blanks alone.
    control->Item(1)->setIndicator(QStringLiteral("  "));
    checkField(ctx, *control, QStringLiteral("usmarc"));
    EXPECT_EQ(lines(), (QStringList{"字段 008 无指示符1,所以   是错误的.", "字段 008 无指示符2,所以   是错误的.",
                                    "字段 008 应当无子字段."}));
}

// ---- check 3

const char* kValueRules = R"(
[myapp\configuration\usmarc\bitvalue]
total=30000
[myapp\configuration\usmarc\bitvalue\0]
field=008
total=1
[myapp\configuration\usmarc\bitvalue\0\0]
subfield=
total=3
position1=6
value1=a-z
position2=0-3
unitlen2=2
value2=0-9
position3=0-2
unitlen3=2
value3=0-9
[myapp\configuration\usmarc\bitvalue\1]
field=041
total=1
[myapp\configuration\usmarc\bitvalue\1\0]
subfield=*a*
total=1
position1=0-1
value1=a-z
)";

// Sub-items 0 and 1 exist although the stated total is 30000, so the check has to cope with
// numbers that have no key.
TEST_F(Checks, ValueRanges)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kValueRules)));
    // In "123456s" position 6 is the s that a-z accepts. Positions 0-3 are cut into units of two,
    // 12 and 34, and both fail because 0-9 accepts single characters; they are reported at starts
    // 1 and 3. Positions 0-2 cannot be cut evenly into twos and give no line. The second 008 also
    // fails at position 7 with its 5. In 041 the first |a passes, |b is not selected, and the
    // third subfield fails for both E and 1, since a small-letter range does not take E.
    checkValue(ctx, *makeRecord(QStringLiteral("usmarc"), {"008 123456s", "008 1234565", "041 0 |aen|bx1|aE1"}),
               QStringLiteral("usmarc"));
    EXPECT_EQ(lines(),
              (QStringList{"字段 008 从起始位置 1 并且区间长度为 2 的一段区间值应当是 0-9.",
                           "字段 008 从起始位置 3 并且区间长度为 2 的一段区间值应当是 0-9.",
                           "字段 008 从起始位置 7 并且区间长度为 1 的一段区间值应当是 a-z.",
                           "字段 008 从起始位置 1 并且区间长度为 2 的一段区间值应当是 0-9.",
                           "字段 008 从起始位置 3 并且区间长度为 2 的一段区间值应当是 0-9.",
                           "字段 041的第 3 个子字段 *a* 从起始位置 1 并且区间长度为 1的一段区间值应当是 a-z.",
                           "字段 041的第 3 个子字段 *a* 从起始位置 2 并且区间长度为 1的一段区间值应当是 a-z."}));
}

// The record breaks the rules, as the test above shows, so an empty message proves that the total
// was refused. That holds for an empty text, zero, trailing letters and 99999, whereas 30000 is
// accepted.
TEST_F(Checks, ValueRangesIgnoreMalformedTotals)
{
    for (const char* total : {"", "0", "2a", "99999"}) {
        ASSERT_TRUE(world.importReg(QString::fromUtf8(kValueRules)));
        // Writes over the imported total. The path starts at configuration because kInstallKey
        // already stands for the myapp level that the fixture sections spell out.
        ASSERT_TRUE(world.store().writeSetting(platform::kInstallKey,
                                               QStringLiteral("configuration\\usmarc\\bitvalue"),
                                               QStringLiteral("total"), QLatin1String(total)));
        state.checkInit();
        checkValue(ctx, *makeRecord(QStringLiteral("usmarc"), {"008 1234565"}), QStringLiteral("usmarc"));
        EXPECT_TRUE(state.checkMessage.isEmpty()) << total;
    }
}

// ---- check 4

const char* kLimitRules = R"(
[myapp\configuration\usmarc\bitcurvalue]
total=3
[myapp\configuration\usmarc\bitcurvalue\0]
field=008
total=1
type=in
identy=-6
[myapp\configuration\usmarc\bitcurvalue\0\0]
value=s,m
total=1
identy1=7-10
identyvalue1=0-9
[myapp\configuration\usmarc\bitcurvalue\1]
field=008
total=1
type=cross
identy=-6
[myapp\configuration\usmarc\bitcurvalue\1\0]
value=s,m
total=2
identy1=260-|c-0-3
identyvalue1=0-9
identy2=260-|c-5
identyvalue2=0-9
[myapp\configuration\usmarc\bitcurvalue\2]
field=008
total=1
type=in
identy=a-0-1
[myapp\configuration\usmarc\bitcurvalue\2\0]
value=s,
total=1
identy1=0
identyvalue1=x
)";

// A rule here has a condition and targets. If 008 position 6 is s or m, an "in" rule tests other
// positions of 008, and a "cross" rule tests positions of a subfield elsewhere, here 260 |c.
TEST_F(Checks, PositionConstraints)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kLimitRules)));
    // Position 6 of the 008 is s, so both of the first two rules apply. Positions 7-10 hold 19u8,
    // and the u is reported as position 10 counted from 1. Of the three |c values just 19x9 fails,
    // at its third character. Rule identy2 asks for position 5, past the end of these
    // four-character years, and gives no line.
    checkBitLimit(ctx,
                  *makeRecord(QStringLiteral("usmarc"), {"008 123456s19u8", "260   |c1998", "260   |c19x9|c2001"}),
                  QStringLiteral("usmarc"));
    EXPECT_EQ(
        lines(),
        (QStringList{
            "字段 008 从起始位置 7 并且区间长度为 1 的一段区间值是 s,所以 从起始位置 10 并且区间长度为 1的一段区间值应当是 0-9.",
            "字段 008 从起始位置 7 并且区间长度为 1 的一段区间值是 s,所以 字段 260的子字段 |c 从起始位置 3 并且区间长度为 1的一段区间值应当是 0-9."}));
    state.checkInit();
    // The same faulty u, but position 6 is now a, so the condition is not met and the targets are
    // not looked at.
    checkBitLimit(ctx, *makeRecord(QStringLiteral("usmarc"), {"008 123456a19u8"}), QStringLiteral("usmarc"));
    EXPECT_TRUE(state.checkMessage.isEmpty());
}

// The 19x9 reported in the test above goes unreported once an earlier 260 has no |c. The order of
// the two 260 fields matters to this test.
TEST_F(Checks, PositionConstraintsWithoutTargetCode)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kLimitRules)));
    checkBitLimit(ctx, *makeRecord(QStringLiteral("usmarc"), {"008 123456s1998", "260   |a19x9", "260   |c19x9"}),
                  QStringLiteral("usmarc"));
    EXPECT_TRUE(state.checkMessage.isEmpty());
}

// ---- check 5

const char* kObligationRules = R"(
[myapp\configuration\cnmarc\corresp]
total=3
[myapp\configuration\cnmarc\corresp\0]
value=200
total=1
corval1=701
[myapp\configuration\cnmarc\corresp\1]
value=200 |a
total=3
corval1=200 |f
corval3=200 f
[myapp\configuration\cnmarc\corresp\2]
value=001 |a
total=1
corval1=999
)";

// Item 1 states three targets but has no corval2; the gap is passed over and corval3 still counts.
// Its "200 f" without the bar is a different target from "200 |f", as the wording of the findings
// shows. Item 2 asks for a subfield of a control field, so its condition is not met and 999 is not
// demanded.
TEST_F(Checks, FieldObligations)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kObligationRules)));
    checkFieldLimit(ctx, *makeRecord(QStringLiteral("cnmarc"), {"001 x", "200 1 |aTitle", "200 1 |fAuthor"}),
                    QStringLiteral("cnmarc"));
    EXPECT_EQ(lines(), (QStringList{"当字段 200 存在时, 701 应当存在.",
                                    "当字段 200的子字段 |a 存在时, 字段 200的子字段 |f 应当存在.",
                                    "当字段 200的子字段 |a 存在时, 字段 200的子字段 f 应当存在."}));
    state.checkInit();
    // With the two 200 fields swapped, the first one has no |a, and the rule for 200 |a gives no
    // lines even though the second one has it. Field 701 is still demanded, since that rule needs
    // just the field.
    checkFieldLimit(ctx, *makeRecord(QStringLiteral("cnmarc"), {"001 x", "200 1 |fAuthor", "200 1 |aTitle"}),
                    QStringLiteral("cnmarc"));
    EXPECT_EQ(lines(), QStringList{"当字段 200 存在时, 701 应当存在."});
}

// ---- stated counts far above what a table holds

// Each check's table twice: with the counts it holds and with every count at
// the largest a rule may state, sub-items and rules at both ends of the range.
// The findings are the same, and the large counts cost nothing (the check once
// walked every number up to them, minutes for one record).
const char* kSparseRules = R"(
[myapp\configuration\usmarc\bitvalue]
total=%1
[myapp\configuration\usmarc\bitvalue\0]
field=008
total=%1
[myapp\configuration\usmarc\bitvalue\0\0]
total=%1
position1=6
value1=a-z
[myapp\configuration\usmarc\bitvalue\0\%2]
total=%1
position%2=0
value%2=0-9
[myapp\configuration\usmarc\bitvalue\1]
field=041
total=%1
[myapp\configuration\usmarc\bitvalue\1\%2]
subfield=*
total=%1
position%2=0
value%2=a-z
[myapp\configuration\usmarc\bitcurvalue]
total=%1
[myapp\configuration\usmarc\bitcurvalue\0]
field=008
total=%1
type=in
identy=-6
[myapp\configuration\usmarc\bitcurvalue\0\%2]
value=s,m
total=%1
identy%2=7-10
identyvalue%2=0-9
[myapp\configuration\usmarc\corresp]
total=%1
[myapp\configuration\usmarc\corresp\%2]
value=008
total=%1
corval%2=245
)";

// Runs the three checks that walk numbered rules twice and compares the findings, so the stated
// count may not change the outcome.
TEST_F(Checks, LargeStatedCountsCostWhatTheTableHolds)
{
    const QStringList record = {"008 123456s19u8", "008 x23456519u8", "008 1234565x998"};
    // large fills the stated counts and last the highest numbers used. Sub-items count from 0, so
    // last is one below large: 2 goes with 1, and 32767 with 32766.
    auto findings = [&](const char* large, const char* last) {
        // A store of its own per call, or the rules of the small table would still be there when
        // the large one is read.
        StoreWorld fresh;
        ValidatorState s;
        s.checkInit();
        s.checkErrorLimit = 100000; // every finding, not the first forty
        CheckContext c{fresh.store(), fresh.messages(), s};
        EXPECT_TRUE(
            fresh.importReg(QString::fromUtf8(kSparseRules).arg(QLatin1String(large), QLatin1String(last))));
        // Many subfields of many occurrences: every one was once tested with every
        // rule number up to the stated count.
        QStringList fields = record;
        // 200 fields of 500 subfields make 100,000 values to test. Each value is b, which a-z
        // accepts, so they cost time without adding findings.
        for (int copy = 0; copy < 200; ++copy)
            fields << QStringLiteral("041 0 ") + QStringLiteral("|ab").repeated(500);
        const ColfieldPtr r = makeRecord(QStringLiteral("usmarc"), fields);
        checkValue(c, *r, QStringLiteral("usmarc"));
        checkBitLimit(c, *r, QStringLiteral("usmarc"));
        checkFieldLimit(c, *r, QStringLiteral("usmarc"));
        return s.checkMessage.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const QStringList held = findings("2", "1");
    // Guards the comparison below: two empty lists would be equal as well, so one finding from
    // each end of the table and one obligation must be there.
    EXPECT_TRUE(held.contains(QStringLiteral("字段 008 从起始位置 7 并且区间长度为 1 的一段区间值应当是 a-z.")));
    EXPECT_TRUE(held.contains(QStringLiteral("字段 008 从起始位置 1 并且区间长度为 1 的一段区间值应当是 0-9.")));
    EXPECT_TRUE(held.contains(QStringLiteral("当字段 008 存在时, 245 应当存在.")));
    EXPECT_EQ(findings("32767", "32766"), held);
}

// ---- rules kept between checks follow every change of the store

using CheckFunction = void (*)(CheckContext&, const colfield&, const QString&);

// checkNecessary returns a bool and so does not fit CheckFunction, which returns void; this drops
// the result.
void necessary(CheckContext& c, const colfield& r, const QString& f)
{
    checkNecessary(c, r, f);
}

// Each part the checks keep between runs, changed between two checks of one
// record: the second check follows the change.
TEST_F(Checks, ChangedRuleCountsAtTheNextCheck)
{
    // One row is a check with its rules and record, the single setting that is then changed
    // (section, name, value), and the findings before and after the change.
    struct Case
    {
        CheckFunction check;
        const char* rules;
        QStringList record;
        const char* section;
        const char* name;
        const char* value;
        QStringList before, after;
    };
    // Rows with equal lists before and after still matter: the change must not bring up a wrong
    // finding. Field 100, made known by its field value alone, has no indicator rules, which
    // counts the same as empty ones, so both indicators and the subfields are refused. In "|Title"
    // the subfield code is T, hence the missing |a that the switch to O then excuses. With a-z as
    // the new rule, each digit of 1998 fails, at starts 8 to 11.
    const Case cases[] = {
        {checkField,
         kFieldRules,
         {"245  5|aabc|bxyz|Aup"},
         "245",
         "indicator2",
         "0-4",
         {},
         {"字段 245的指示符2 的取值范围是 0-4,所以 5 是错误的."}},
        {checkField,
         kFieldRules,
         {"245  5|aabc|bxyz|Aup"},
         "245\\|b",
         "length",
         "4",
         {},
         {"字段 245的第 2 个子字段 |b的长度小于规定的长度 4."}},
        {checkField,
         kFieldRules,
         {"100 1 |ax"},
         "100",
         "field",
         "100",
         {"字段 100 在规则中不存在."},
         {"字段 100 无指示符1,所以 1 是错误的.", "字段 100 无指示符2,所以   是错误的.", "字段 100 应当无子字段."}},
        {necessary, kNecessaryRules, {"245 10|aTitle|AUp"}, "member", "100", "100", {}, {}},
        {necessary, kNecessaryRules, {"245 10|aTitle|AUp"}, "100", "necessary", "M", {}, {"必备字段 100 不存在."}},
        {necessary, kNecessaryRules, {"245 10|aTitle|AUp"}, "245\\|a", "necessary", "O", {}, {}},
        {necessary,
         kNecessaryRules,
         {"245 10|Title|AUp"},
         "245\\|a",
         "necessary",
         "O",
         {"必备字段 245|a 不存在."},
         {}},
        {checkValue,
         kValueRules,
         {"008 123456a"},
         "bitvalue\\0\\0",
         "value1",
         "0-9",
         {"字段 008 从起始位置 1 并且区间长度为 2 的一段区间值应当是 0-9.",
          "字段 008 从起始位置 3 并且区间长度为 2 的一段区间值应当是 0-9."},
         {"字段 008 从起始位置 7 并且区间长度为 1 的一段区间值应当是 0-9.",
          "字段 008 从起始位置 1 并且区间长度为 2 的一段区间值应当是 0-9.",
          "字段 008 从起始位置 3 并且区间长度为 2 的一段区间值应当是 0-9."}},
        {checkBitLimit,
         kLimitRules,
         {"008 123456m1998"},
         "bitcurvalue\\0\\0",
         "identyvalue1",
         "a-z",
         {},
         {"字段 008 从起始位置 7 并且区间长度为 1 的一段区间值是 m,所以 从起始位置 8 并且区间长度为 1的一段区间值应当是 a-z.",
          "字段 008 从起始位置 7 并且区间长度为 1 的一段区间值是 m,所以 从起始位置 9 并且区间长度为 1的一段区间值应当是 a-z.",
          "字段 008 从起始位置 7 并且区间长度为 1 的一段区间值是 m,所以 从起始位置 10 并且区间长度为 1的一段区间值应当是 a-z.",
          "字段 008 从起始位置 7 并且区间长度为 1 的一段区间值是 m,所以 从起始位置 11 并且区间长度为 1的一段区间值应当是 a-z."}},
        {checkFieldLimit,
         kObligationRules,
         {"001 x", "200 1 |aTitle", "701 1 |aA"},
         "corresp\\0",
         "corval1",
         "702",
         {"当字段 200的子字段 |a 存在时, 字段 200的子字段 |f 应当存在.",
          "当字段 200的子字段 |a 存在时, 字段 200的子字段 f 应当存在."},
         {"当字段 200 存在时, 702 应当存在.", "当字段 200的子字段 |a 存在时, 字段 200的子字段 |f 应当存在.",
          "当字段 200的子字段 |a 存在时, 字段 200的子字段 f 应当存在."}},
    };
    for (const Case& c : cases) {
        // The store and state are new for each row but shared by its two runs, since the second
        // run has to meet whatever the first one kept.
        StoreWorld fresh;
        ValidatorState s;
        CheckContext checks{fresh.store(), fresh.messages(), s};
        // The obligation rules are the one fixture written for cnmarc; the format must match it,
        // as it is part of the path of the rules.
        const QString format = QString::fromUtf8(c.rules).contains(QLatin1String("cnmarc"))
                                   ? QStringLiteral("cnmarc")
                                   : QStringLiteral("usmarc");
        ASSERT_TRUE(fresh.importReg(QString::fromUtf8(c.rules)));
        const ColfieldPtr record = makeRecord(format, c.record);
        auto run = [&] {
            s.checkInit();
            c.check(checks, *record, format);
            return s.checkMessage.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        const std::string what = std::string(c.section) + " " + c.name;
        // This run is needed even where no findings are expected: it makes the check read the
        // rules before they change.
        EXPECT_EQ(run(), c.before) << what;
        ASSERT_TRUE(fresh.store().writeSetting(platform::kInstallKey,
                                               QStringLiteral("configuration\\") + format + QLatin1Char('\\')
                                                   + QLatin1String(c.section),
                                               QLatin1String(c.name), QLatin1String(c.value)));
        EXPECT_EQ(run(), c.after) << what;
    }
}

// A rule written by another process counts as soon as the store sees the file
// changed, without a new state or store.
TEST_F(Checks, RuleWrittenByAnotherProcessCounts)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kFieldRules)));
    const ColfieldPtr record = makeRecord(QStringLiteral("usmarc"), {"245  5|aabc|bxyz|Aup"});
    // Reads the rules once, so that the later change meets rules already in use; the record passes
    // under them.
    checkField(ctx, *record, QStringLiteral("usmarc"));
    ASSERT_TRUE(lines().isEmpty());
    const QString file = world.store().fileName();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the file through a store of its own and leaves by _exit, so it does not
        // return into the test framework or remove the temporary folder that the parent is still
        // using. Its exit code carries the result of the write.
        platform::SettingsStore writer(file);
        ::_exit(writer.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\usmarc\\245"),
                                    QStringLiteral("indicator2"), QStringLiteral("0-4"))
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code means something only after a normal exit, so both parts are tested before the
    // wait for the change begins.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The store looks at the file again every few milliseconds; a busy machine
    // may take longer to schedule this process, so wait generously.
    QDeadlineTimer deadline(30000);
    // Checks again about every millisecond until the finding appears. checkInit belongs inside the
    // loop, so that a finding comes from the latest check. If the change is not seen in time, the
    // loop ends and the comparison below fails on an empty list.
    do {
        state.checkInit();
        checkField(ctx, *record, QStringLiteral("usmarc"));
    } while (lines().isEmpty() && !deadline.hasExpired() && ::usleep(1000) == 0);
    EXPECT_EQ(lines(), QStringList{"字段 245的指示符2 的取值范围是 0-4,所以 5 是错误的."});
}

// ---- CheckMarc

struct Driver : Checks
{
    // 15 characters, one fewer than the 16 that kFieldRules wants for 008: it fails the field
    // check and nothing else in these tests.
    ColfieldPtr record = makeRecord(QStringLiteral("usmarc"), {"008 123456789012345"});
};

TEST_F(Driver, StoredSwitchesAnyLetterCase)
{
    // The result has one digit for each check, in the order they run. The values true and TRUE
    // both count, an unknown name is ignored, and the fifth check, which is not stored here, reads
    // as 0.
    ASSERT_TRUE(world.importReg(QStringLiteral(
        "[myapp\\checkmarc]\nnecessary=true\nfield=false\nvalue=TRUE\nbogus=true\nBitLimit=true\n")));
    // A switch's name in another letter case is the one the check dialog shows ticked.
    EXPECT_EQ(storedSelection(world.store()), QStringLiteral("10110"));
    EXPECT_EQ(storedSelection(StoreWorld().store()), QStringLiteral("00000"));
}

// Two imports add up: the first brings the member list for check 1, the second the field rules for
// check 2. The record passes the first, which shows its success box, and its short 008 fails the
// second. The findings are shown in a box, the other three checks do not run, and the result is
// false.
TEST_F(Driver, RunsInOrderAndStopsAtTheFirstFindings)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kNecessaryRules)));
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kFieldRules)));
    auto good = makeRecord(QStringLiteral("usmarc"), {"008 123456789012345", "245  5|aabc|bxyz|Aup"});
    EXPECT_FALSE(CheckMarc(0, QStringLiteral("11111"), *good, QStringLiteral("usmarc"), world.store(),
                           world.messages(), state));
    EXPECT_EQ(world.messages().texts(), (QStringList{"字段必备性检测正确", "字段 008的长度小于规定的长度 16.\n"}));
}

TEST_F(Driver, SelectionsAndTheCnmarcValueCheck)
{
    // The selection may be shorter than five digits. The third check passes here because the store
    // holds no rules for it.
    EXPECT_TRUE(CheckMarc(0, QStringLiteral("0010"), *record, QStringLiteral("usmarc"), world.store(),
                          world.messages(), state));
    // For cnmarc the value check answers with a box that it is not available. This is no failure:
    // the next selected check still runs and the result stays true.
    EXPECT_TRUE(CheckMarc(0, QStringLiteral("00110"), *record, QStringLiteral("cnmarc"), world.store(),
                          world.messages(), state));
    // With -1 as the first argument nothing is shown, not even the box about the missing member
    // list that check 1 gives in the next test.
    EXPECT_TRUE(CheckMarc(-1, QStringLiteral("11111"), *record, QStringLiteral("usmarc"), world.store(),
                          world.messages(), state));
    EXPECT_EQ(world.messages().texts(), (QStringList{"内容取值范围检测正确", "暂不能检测", "位间约束检测正确"}));
}

// Unusable rules do not make the driver fail, but they must not be announced as a passed check
// either, so the error box stands alone.
TEST_F(Driver, NoMemberListGivesNoSuccessBox)
{
    EXPECT_TRUE(CheckMarc(0, QStringLiteral("1"), *record, QStringLiteral("usmarc"), world.store(),
                          world.messages(), state));
    EXPECT_EQ(world.messages().texts(), QStringList{"注册表出错"});
}

// If the findings of the first run were kept, the last box would show the same line twice.
TEST_F(Driver, SecondRunStartsAfresh)
{
    ASSERT_TRUE(world.importReg(QString::fromUtf8(kFieldRules)));
    CheckMarc(0, QStringLiteral("01"), *record, QStringLiteral("usmarc"), world.store(), world.messages(), state);
    CheckMarc(0, QStringLiteral("01"), *record, QStringLiteral("usmarc"), world.store(), world.messages(), state);
    EXPECT_EQ(world.messages().texts().last(), QStringLiteral("字段 008的长度小于规定的长度 16.\n"));
    EXPECT_EQ(state.checkErrorCount, 2);
}

} // namespace
