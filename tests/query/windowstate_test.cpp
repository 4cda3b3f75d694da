// The query window's state as the window and the developer tool drive it: Load
// from the settings, the query buttons, the restore at the next opening, the
// complex tab, scan and the limit conditions.

#include "QueryTestSupport.h"

#include "query/LimitConditions.h"
#include "query/QueryWindowState.h"

#include <gtest/gtest.h>

using namespace query;

namespace {

// SetUp has already loaded the state once, so a test that calls load() again plays the next
// opening of the window. The helpers use the same store and sink, and messages therefore pile up
// until a test clears them.
class WindowStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings.loaded) << settings.error.toStdString();
        ASSERT_EQ(load(), QueryWindowState::LoadOutcome::Complete);
    }
    QueryWindowState::LoadOutcome load() { return state.load(*settings.store, sink); }
    bool query(int k) { return state.runQuery(k, *settings.store, sink); }
    // Texts belong to limit rows by position, so the rows are read afresh before saving. A failed
    // ASSERT here leaves this helper only, and the calling test goes on.
    void saveLimits(const QStringList& texts)
    {
        const QList<LimitRow> rows = readLimitRows(*settings.store);
        ASSERT_TRUE(saveLimitChoices(*settings.store, sink, rows, texts));
    }

    querytest::TestSettings settings;
    platform::ScriptedMessageSink sink;
    QueryWindowState state;
};

TEST_F(WindowStateTest, LoadSetsUpTheRowsFromTheSettings)
{
    EXPECT_EQ(state.titleRow, 0);
    EXPECT_EQ(state.creatorRow, 1);
    EXPECT_EQ(state.rowLabels[2], "ISBN");
    EXPECT_EQ(state.rowPoints[5], "");
    EXPECT_EQ(state.pointLabels,
              (QStringList{"题名", "丛编", "责任者", "个人责任者", "ISBN", "ISSN", "主题", "语种"}));
    EXPECT_EQ(state.pointLabel, "题名");
    EXPECT_EQ(state.creatorChoices, (QStringList{"责任者", "个人责任者"}));
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST(WindowStateLoad, MissingOrEmptySectionsAreReported)
{
    // One state is loaded three times while the settings grow. The query points are checked before
    // the search fields, so each load stops one step later than the one before.
    platform::ScriptedMessageSink sink;
    QueryWindowState state;
    querytest::TestSettings empty(nullptr);
    EXPECT_EQ(state.load(*empty.store, sink), QueryWindowState::LoadOutcome::NoQueryPoints);
    ASSERT_TRUE(empty.importText(querytest::key("Query_Points") + "\"4\"=\"正题名\"\r\n"));
    EXPECT_EQ(state.load(*empty.store, sink), QueryWindowState::LoadOutcome::NoSearchFields);
    EXPECT_EQ(sink.texts(), (QStringList{"注册表为空，请运行注册表生成程序", "注册表错误"}));

    // A section of empty values gets the point of use 4 in its first row.
    ASSERT_TRUE(empty.importText(querytest::key("searchfield") + "\"cboCustomKey1\"=\"\"\r\n"));
    EXPECT_EQ(state.load(*empty.store, sink), QueryWindowState::LoadOutcome::Complete);
    EXPECT_EQ(state.rowLabels[0], "正题名");
    // The default point is written back to the settings and not just shown in the row.
    EXPECT_EQ(empty.store->readSetting(platform::kClientKey, "searchfield", "cboCustomKey1"), "正题名");
}

TEST_F(WindowStateTest, TheQueryButtonsBuildBothVariantsAndTheText)
{
    state.terms[0] = "计算机";
    // The blanks after the name are dropped: the hex variant ends in E4B889, the last character of
    // the name, with no 20 behind it.
    state.terms[1] = "张三  ";
    ASSERT_TRUE(query(1));
    EXPECT_EQ(state.str_tmpRPNString, "\"计算机\"/4////1/ \"张三\"/1003////1/ and");
    EXPECT_EQ(state.str_tmpunicodeRPNStr, "E8AEA1E7AE97E69CBA/4////1/ E5BCA0E4B889/1003////1/ and");
    EXPECT_EQ(state.str_tmpString, "题名=/计算机/ and 责任者=/张三/");
    EXPECT_TRUE(state.flag2);
    EXPECT_TRUE(state.simplesearchflag);

    state.terms[8] = "7-111";
    // Row 8 has no fixed point and takes the one named by pointLabel, here ISBN with use 7.
    state.pointLabel = "ISBN";
    ASSERT_TRUE(query(0));
    EXPECT_EQ(state.str_tmpRPNString, "\"计算机\"/4///// \"张三\"/1003///// \"7-111\"/7///// and and");
    state.terms = {};
    // Clearing the terms leaves pointLabel alone, so x is still searched under ISBN, now with the
    // 100 of button 2.
    state.terms[8] = "x";
    ASSERT_TRUE(query(2));
    EXPECT_EQ(state.str_tmpRPNString, "\"x\"/7////100/");
    EXPECT_EQ(settings.store->readSetting(platform::kClientKey, "institution", "QueryTitle"), "题名");
}

TEST_F(WindowStateTest, RowsThatCannotBeSentAreRefused)
{
    // A row of blanks counts as empty. Row 5 has no point, so its message names an empty label
    // between the brackets.
    const struct
    {
        int row;
        const char* term;
        const char* message;
    } cases[] = {
        {0, "   ", "请选择查询条件"},
        {0, "say \"hi\"", "检索词不能包含双引号"},
        {5, "x", "检索点【】未定义"},
    };
    for (const auto& c : cases) {
        state.terms = {};
        // Terms and messages are emptied before each case, so that a case is judged by its own row
        // and its own message.
        state.terms[c.row] = QString::fromUtf8(c.term);
        sink.shown.clear();
        EXPECT_FALSE(query(1)) << c.term;
        EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(state.flag2);
    }
    state.terms = {};
    state.terms[0] = "x";
    // makeRowTerm would put an unknown label in the use field, but runQuery refuses the row before
    // such a query is made.
    state.setTitleChoice("无此点");
    sink.shown.clear();
    EXPECT_FALSE(query(1));
    EXPECT_EQ(sink.texts(), QStringList{"检索点【无此点】未定义"});
}

TEST_F(WindowStateTest, TheNextOpeningRestoresTheLastSimpleQuery)
{
    // The term holds both characters that frame a term in the display text, as in 题名=/x/.
    // Restoring it must not cut it at either of them.
    state.terms[0] = "a=b/c";
    // The authority setting changes the label of the creator row to 责任者(含规范), and the use from
    // 1003 to 2003. The next load must bring back the setting along with the label.
    state.setCreatorAuthority(true);
    state.terms[1] = "张三";
    state.terms[8] = "主题词";
    state.pointLabel = "主题";
    ASSERT_TRUE(query(1));
    EXPECT_EQ(state.str_tmpRPNString, "\"a=b/c\"/4////1/ \"张三\"/2003////1/ \"主题词\"/21////1/ and and");
    ASSERT_EQ(load(), QueryWindowState::LoadOutcome::Complete);
    EXPECT_EQ(state.terms[0], "a=b/c");
    EXPECT_EQ(state.terms[1], "张三");
    EXPECT_TRUE(state.creatorAuthority);
    EXPECT_EQ(state.rowLabels[1], "责任者(含规范)");
    EXPECT_EQ(state.terms[8], "主题词");
    EXPECT_EQ(state.pointLabel, "主题");
    EXPECT_EQ(state.firstRestoredRow, 0);
    EXPECT_FALSE(state.flag2);

    // After a complex query the rows open empty.
    state.tab = QueryWindowState::Tab::Complex;
    state.addCondition(QueryCondition{"题名", "=", "x", {"4"}});
    ASSERT_TRUE(query(0));
    EXPECT_FALSE(state.simplesearchflag);
    EXPECT_EQ(state.str_tmpString, "题名 = x");
    // The last query was a complex one, so there are no simple terms to bring back, but the tree
    // stays in the state and is still there at the next opening.
    ASSERT_EQ(load(), QueryWindowState::LoadOutcome::Complete);
    EXPECT_EQ(state.terms, RowTexts{});
    EXPECT_FALSE(state.tree.isEmpty());
}

TEST_F(WindowStateTest, ComplexTabNeedsATreeAndASelection)
{
    state.tab = QueryWindowState::Tab::Complex;
    EXPECT_FALSE(query(1));
    // An empty tree accepts a first condition without a selection. Once it holds a node, adding a
    // condition and combining a result set both need one, and each refusal has its own message.
    EXPECT_TRUE(state.canAddCondition(sink));
    ASSERT_TRUE(state.combineResultSet("Set1", sink));
    state.tree.select(nullptr);
    EXPECT_FALSE(state.canAddCondition(sink));
    EXPECT_FALSE(state.combineResultSet("Set2", sink));
    EXPECT_EQ(sink.texts(), (QStringList{"请选择查询条件", "你必须选择一个节点", "必须选择一个结点"}));
    // Running the query takes the whole tree, so it works although nothing is selected.
    ASSERT_TRUE(query(1));
    EXPECT_EQ(state.str_tmpRPNString, "Set1");
}

TEST_F(WindowStateTest, ScanTakesTheOneFilledRow)
{
    // The leading blank is part of the term and reaches both the query and the display text.
    state.terms[0] = " 计算机";
    ASSERT_TRUE(state.runScan(*settings.store, sink));
    EXPECT_TRUE(state.scanflag);
    EXPECT_EQ(state.scan_pointstr, "题名");
    EXPECT_EQ(state.scan_numstr, "4");
    EXPECT_EQ(state.str_tmpRPNString, "\" 计算机\"/4/////");
    EXPECT_EQ(state.str_tmpString, "题名=/ 计算机/");

    ASSERT_EQ(load(), QueryWindowState::LoadOutcome::Complete);
    const QString before = state.str_tmpRPNString;
    // A second filled row stops the scan whether it has a point, as row 2 does, or none, as row 5.
    // The query string of the last run must survive the refusal.
    for (int second : {2, 5}) {
        state.terms = {};
        state.terms[0] = "x";
        state.terms[second] = "y";
        sink.shown.clear();
        EXPECT_FALSE(state.runScan(*settings.store, sink));
        EXPECT_FALSE(state.scanflag);
        EXPECT_EQ(state.str_tmpRPNString, before);
    }
    state.terms = {};
    state.terms[8] = "7";
    state.pointLabel = "ISBN";
    ASSERT_TRUE(state.runScan(*settings.store, sink));
    EXPECT_EQ(state.scan_numstr, "7");
    EXPECT_EQ(state.findScanRow(sink), 8);
}

TEST_F(WindowStateTest, SavedLimitsNarrowEveryQueryAtTheEnd)
{
    const QList<LimitRow> rows = readLimitRows(*settings.store);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].label, "语种");
    // Each choice is a code and a name with "--" between them, and the empty entry stands for no
    // limit. The second row has no choices, so its text is typed in.
    EXPECT_EQ(rows[0].choices, (QStringList{"chi--中文", "eng--英文", ""}));
    EXPECT_EQ(rows[1].label, "主题");
    EXPECT_TRUE(rows[1].choices.isEmpty());
    // Limits go into the query between quotes as terms do, so a quotation mark is refused here as
    // well.
    EXPECT_FALSE(saveLimitChoices(*settings.store, sink, rows, {"a\"b", ""}));
    saveLimits({"chi--中文", "经济"});
    EXPECT_EQ(readLimitRows(*settings.store)[0].current, "chi");
    EXPECT_EQ(limitSummary(*settings.store), "语种=chi\n主题=经济");

    state.terms[0] = "x";
    state.terms[1] = "y";
    ASSERT_TRUE(query(1));
    // The limits are joined with each other first and then with the rows: (x and y) and (chi and
    // 经济). Neither limit gets the truncation of button 1.
    EXPECT_EQ(state.str_tmpRPNString,
              "\"x\"/4////1/ \"y\"/1003////1/ and \"chi\"/54///// \"经济\"/21///// and and");
    EXPECT_EQ(state.str_tmpunicodeRPNStr,
              "78/4////1/ 79/1003////1/ and 636869/54///// E7BB8FE6B58E/21///// and and");
    // An or-query keeps its shape: (x or y) and the limits.
    state.tab = QueryWindowState::Tab::Complex;
    state.addCondition(QueryCondition{"题名", "=", "x", {"4"}});
    state.addCondition(QueryCondition{"题名", "=", "y", {"4"}});
    // The selection is the operator that joined x and y. Since the limits follow the finished
    // query in postfix order, they apply to the whole "or" and not just to y.
    state.tree.setOperator("or");
    ASSERT_TRUE(query(1));
    EXPECT_EQ(state.str_tmpRPNString, "\"x\"/4///// \"y\"/4///// or \"chi\"/54///// \"经济\"/21///// and and");

    // Nothing stands before the dashes, so the stored code is empty and the row sets no limit.
    // With both rows empty the query ends where the tree ends.
    saveLimits({"--none", ""});
    ASSERT_TRUE(query(1));
    EXPECT_EQ(state.str_tmpRPNString, "\"x\"/4///// \"y\"/4///// or");
    EXPECT_EQ(limitSummary(*settings.store), "");
}

} // namespace
