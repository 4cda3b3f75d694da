// The operand tokens of the simple rows and of the attribute dialog, read
// against the query points of a small settings fixture.

#include "QueryTestSupport.h"

#include "query/AttributeNames.h"
#include "query/QueryCondition.h"
#include "query/RowTerms.h"

#include <gtest/gtest.h>

using namespace query;

namespace {

// SetUp ends a test whose settings fixture did not load and prints the reason, so that a missing
// file does not show up as a row of wrong attribute values.
class RowTermsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(settings.loaded) << settings.error.toStdString(); }
    querytest::TestSettings settings;
    platform::ScriptedMessageSink sink;
};

TEST_F(RowTermsTest, MakeRowTermInEachForm)
{
    // A token has seven fields: term, use, relation, position, structure, truncation and
    // completeness. A simple row fills the first two and the truncation, so x with 100 under 责任者
    // is x/1003////100/. An empty term gets no quotes and leaves a token that starts with a slash.
    const struct
    {
        const char* truncation;
        const char* term;
        const char* label;
        TermForm form;
        const char* expected;
    } cases[] = {
        {"1", "计算机", "题名", TermForm::Quoted, "\"计算机\"/4////1/"},
        {"1", "计算机", "题名", TermForm::Hex, "E8AEA1E7AE97E69CBA/4////1/"},
        {"", "a b", "责任者", TermForm::Quoted, "\"a b\"/1003/////"},
        {"", "a b", "责任者", TermForm::Hex, "612062/1003/////"},
        {"100", "x", "责任者", TermForm::Plain, "x/1003////100/"},
        {"3", "", "题名", TermForm::Quoted, "/4////3/"},
        // A label no point carries stands in the use position.
        {"1", "x", "无此点", TermForm::Quoted, "\"x\"/无此点////1/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeRowTerm(*settings.store, sink, c.truncation, QString::fromUtf8(c.term),
                              QString::fromUtf8(c.label), c.form),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_EQ(queryPointUse(*settings.store, "责任者(含规范)"), std::optional<QString>("2003"));
    // The lookup tells an unknown label apart by giving no value. It is makeRowTerm that puts the
    // label itself in the use field.
    EXPECT_EQ(queryPointUse(*settings.store, "无此点"), std::nullopt);
}

TEST_F(RowTermsTest, MissingQueryPointsAreReported)
{
    querytest::TestSettings empty(nullptr);
    // The token is built all the same, with the label as its use. The message appears because the
    // whole section is missing; one unknown label among existing points is not reported.
    EXPECT_EQ(makeRowTerm(*empty.store, sink, "1", "x", "题名", TermForm::Quoted), "\"x\"/题名////1/");
    EXPECT_EQ(sink.texts(), QStringList{"注册表为空，请运行注册表生成程序"});
}

TEST(RowJoin, OrdersRowEightFifthAndAddsOneOperatorFewer)
{
    RowTexts rows;
    EXPECT_EQ(joinRowTerms(rows), "");
    // Row 8 is joined after row 3 and before row 5, whatever order the rows were filled in. Row 1
    // starts with a slash, so it has no term and is left out. Four operands remain, followed by
    // three operators.
    rows[8] = "e/4/////";
    EXPECT_EQ(joinRowTerms(rows), "e/4/////");
    rows[0] = "a/4/////";
    rows[1] = "/1003/////"; // a row without a term
    rows[5] = "f/4/////";
    rows[3] = "d/4/////";
    EXPECT_EQ(joinRowTerms(rows), "a/4///// d/4///// e/4///// f/4///// and and and");

    // The display texts are joined with "and" between them, not behind them, and empty entries are
    // passed over. That fits rowDisplayText, which gives an empty text for a row without a term.
    RowTexts parts;
    EXPECT_EQ(joinQueryTerms(parts), "");
    parts[0] = "题名=/计算机/";
    parts[3] = "ISBN=/7/";
    EXPECT_EQ(joinQueryTerms(parts), "题名=/计算机/ and ISBN=/7/");
    EXPECT_EQ(rowDisplayText("题名", "a/b"), "题名=/a/b/");
    EXPECT_EQ(rowDisplayText("题名", ""), "");
}

TEST(RowJoin, ButtonTruncations)
{
    // The position in the list is the number of the query button. Button 0 gives no truncation,
    // and buttons 1 and 5 give the same value.
    const char* expected[] = {"", "1", "100", "3", "101", "1"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(buttonTruncation(k), expected[k]) << k;
}

TEST_F(RowTermsTest, CreatetagKeepsSevenFieldsAndTheDisplayText)
{
    // The choice lists relation, position, structure, truncation and completeness in the order of
    // the fields. With "equal", "first in field", "phrase", "none" and "complete field" the tag
    // ends in 3/1/1/100/3. Without a relation the field stays empty while the text shows "=", and
    // in the last case the text shows >= although the relation field is empty.
    const struct
    {
        AttributeChoice choice;
        const char* tag;
        const char* text;
    } cases[] = {
        {{}, "T/4/////", "题名 = T"},
        {{"not equal", "", "", "right", ""}, "T/4/6///1/", "题名 <> T"},
        {{"equal", "first in field", "phrase", "none", "complete field"}, "T/4/3/1/1/100/3", "题名 = T"},
        // A label the section lacks gives an empty field.
        {{"greater or equal", "", "", "", "no such"}, "T/4/////", "题名 >= T"},
    };
    for (const auto& c : cases) {
        const QueryCondition condition = Createtag(*settings.store, sink, "T", "题名", c.choice);
        EXPECT_EQ(condition.tag(), QString::fromUtf8(c.tag));
        EXPECT_EQ(condition.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(condition.text(), makeNodeText("T", "题名", c.choice.relation));
    }
    EXPECT_TRUE(sink.shown.isEmpty());
    // The token differs from the tag in keeping the term apart: quotes around a/b in GBK, and hex
    // in the unicode form, where the slash becomes 2F.
    const QueryCondition slash = Createtag(*settings.store, sink, "a/b", "责任者", {});
    EXPECT_EQ(slash.token("GBK", sink), "\"a/b\"/1003/////");
    EXPECT_EQ(slash.token("unicode", sink), "612F62/1003/////");
}

TEST(RelationSymbols, FromTheirLabels)
{
    // No relation counts as equal. The match depends on case, so "Equal" is not recognised and
    // comes back unchanged.
    const char* pairs[][2] = {{"", "="},
                              {"equal", "="},
                              {"not equal", "<>"},
                              {"greater or equal", ">="},
                              {"less than or equal", "<="},
                              {"less than", "<"},
                              {"Equal", "Equal"}};
    for (const auto& pair : pairs)
        EXPECT_EQ(relationSymbol(pair[0]), pair[1]);
}

// The labels the shipped settings hold read in Chinese; others as stored.
TEST(AttributeNames, ShippedLabelsReadInChinese)
{
    const char* pairs[][2] = {{"right truncation", "右截断"},      {"left and right truncation", "左右截断"},
                              {"do not truncate", "不截断"},       {"not equal", "不等于"},
                              {"first in field", "字段首"},        {"word list", "词表"},
                              {"complete subfield", "完整子字段"}, {"a site's own", "a site's own"}};
    for (const auto& pair : pairs)
        EXPECT_EQ(attributeDisplayName(QString::fromUtf8(pair[0])), QString::fromUtf8(pair[1]));
}

} // namespace
