// Display rules: the rule text's form, the rule dialog's checks in their
// order, the author rule split at blanks, and the stored three values.

#include "config/DisplayRule.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using config::DisplayRule;
using platform::kClientKey;

// One row varies the four subfield-code boxes and the author switch; the tags are fixed in the
// test body, so an empty code box is the sole way a row can leave something unfilled.
struct CheckCase
{
    const char* usCodes;
    const char* cnCodes;
    bool author;
    const char* us2Codes;
    const char* cn2Codes;
    const char* message; // empty: the boxes make a rule
};

class RuleChecks : public testing::TestWithParam<CheckCase>
{};

// An empty expected message also matches a null QString, because Qt's comparison treats null and
// empty strings as equal. Success may therefore be reported in either form.
TEST_P(RuleChecks, FirstFailingCheckGivesItsMessage)
{
    const CheckCase c = GetParam();
    config::RuleBoxes boxes;
    boxes.name = QStringLiteral("题名");
    boxes.us = {QStringLiteral("245"), QString::fromUtf8(c.usCodes)};
    boxes.cn = {QStringLiteral("200"), QString::fromUtf8(c.cnCodes)};
    boxes.us2 = {QStringLiteral("700"), QString::fromUtf8(c.us2Codes)};
    boxes.cn2 = {QStringLiteral("701"), QString::fromUtf8(c.cn2Codes)};
    EXPECT_EQ(config::checkRuleBoxes(boxes, c.author), QString::fromUtf8(c.message));
}

// A plain rule accepts several codes in a box, so "|a|b" passes, while the same text fails in an
// author rule, which allows one code per box. A trailing bar as in "|a|" is accepted. Plain rows
// leave the second pair of code boxes empty and still pass or fail on the first pair, whereas an
// author rule with an empty second box gets the request to fill in everything.
INSTANTIATE_TEST_SUITE_P(
    Boxes, RuleChecks,
    testing::Values(CheckCase{"|a|b", "|a", false, "", "", ""},
                    CheckCase{"a|b", "|a", false, "", "", "US子字段格式不符合要求，请重新输入"},
                    CheckCase{"|a", "a|b", false, "", "", "CN子字段格式不符合要求，请重新输入"},
                    CheckCase{"|a|", "|a", false, "", "", ""},
                    CheckCase{"", "|a", false, "", "", "请全部填写域值"},
                    CheckCase{"|a|b", "|a", true, "|a", "|a", "US子字段格式不符合要求，请重新输入"},
                    CheckCase{"|a", "|a|b", true, "|a", "|a", "CN子字段格式不符合要求，请重新输入"},
                    CheckCase{"|a", "|a", true, "|a|b", "|a", "US子字段2格式不符合要求，请重新输入"},
                    CheckCase{"|a", "|a", true, "|a", "b", "CN子字段2格式不符合要求，请重新输入"},
                    CheckCase{"|a", "|a", true, "", "|a", "请全部填写域值"},
                    CheckCase{"|a", "|a", true, "|a", "|a", ""}));

TEST(DisplayRules, RuleTextsRoundTripAndSplitAtBlanks)
{
    struct Case
    {
        const char* text;
        bool author;
        const char* tag;
        const char* codes;
        const char* tag2;
        const char* code2;
    };
    // The author text splits into four parts: "100 |a 700 |a" gives tag 100, code |a, tag 700,
    // code |a. The row with the two-character tags 10 and 70 shows that the blanks decide the
    // split, not fixed character positions.
    const Case cases[] = {
        {"100 |a 700 |a", true, "100", "|a", "700", "|a"},
        {"10 |a 70 |b", true, "10", "|a", "70", "|b"},
        {"245 |a|b", false, "245", "|a|b", "", ""},
    };
    for (const Case& c : cases) {
        const DisplayRule rule = DisplayRule::parse(QString::fromUtf8(c.text), c.author);
        EXPECT_EQ(rule.first().tag, c.tag) << c.text;
        EXPECT_EQ(rule.first().codes, c.codes) << c.text;
        EXPECT_EQ(rule.second().tag, c.tag2) << c.text;
        EXPECT_EQ(rule.second().codes, c.code2) << c.text;
        EXPECT_EQ(rule.build(), c.text);
        // An author rule offers both tag and code pairs as alternatives, and a plain rule just the
        // one.
        EXPECT_EQ(rule.alternatives().size(), c.author ? 2 : 1);
    }
    EXPECT_EQ(DisplayRule::parse("245 |a|b", false).first().subfieldCodes(), QStringList({"a", "b"}));
    EXPECT_EQ(DisplayRule::parse("245", false).first().codes, QString());
}

TEST(DisplayRules, StoreSavesThreeValuesAndARenameDropsTheOldOnes)
{
    configtest::StoreWorld world;
    // This entry bears the same name as the rule that is later expected to read back as an author
    // rule; the other names have no such entry.
    world.store().writeSetting(kClientKey, "Query_Points", "1003", QStringLiteral("责任者"));
    config::DisplayRuleStore rules(world.store(), world.messages());
    ASSERT_TRUE(rules.save(QStringLiteral("责任者"), "100 |a 700 |a", "200 |f 701 |a"));
    ASSERT_TRUE(rules.save("Titel", "245 |a", "200 |a"));
    // The fourth argument is the name being replaced. The new rule is stored and the values under
    // "Titel" go from both trees, which the checks below confirm one by one.
    ASSERT_TRUE(rules.save(QStringLiteral("题名"), "245 |a|b", "200 |a|e", "Titel"));
    EXPECT_EQ(rules.names(), QStringList({QStringLiteral("责任者"), QStringLiteral("题名")}));
    EXPECT_FALSE(world.hasClient("tree_us", "Titel"));
    EXPECT_FALSE(world.hasClient("tree_cn", "Titel"));
    // The format name picks which stored text is parsed. "cnmarc" takes "200 |f 701 |a", so the
    // second tag is 701; the "usmarc" text would give 700.
    const DisplayRule author = rules.rule(QStringLiteral("责任者"), "cnmarc");
    ASSERT_TRUE(author.isAuthor());
    EXPECT_EQ(author.second().tag, "701");
    EXPECT_EQ(rules.rule(QStringLiteral("题名"), "usmarc").first().codes, "|a|b");
    rules.remove(QStringLiteral("题名"));
    EXPECT_EQ(world.names(kClientKey, "tree_cn"), QStringList{QStringLiteral("责任者")});
}

} // namespace
