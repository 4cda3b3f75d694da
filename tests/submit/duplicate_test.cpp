// What the duplicate record dialog shows and returns: the server's record in
// brief (the leader, then the fields with content), row heights fitted to the
// content column, the choice made with OK, and an address that must be one
// before it can reach field 997.

#include <gtest/gtest.h>

#include "tests/editor/EditorTestSupport.h"

#include "submit/DuplicateRecordDialog.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"

using namespace submit;

namespace {

// googletest takes ownership of the environment and sets it up before the first test. Keeping the
// result in a namespace constant makes the registration run before main starts the tests.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// 8,400 twips leave a content column of 7,200: 37 characters a line.
constexpr int kGridWidth = 8400;

TEST(DuplicateRecord, TheQuestionNamesTheNumber)
{
    EXPECT_EQ(duplicatequestion(QStringLiteral("MRV 0123")),
              QStringLiteral("系统判断MERVO库中已有相同记录MRV 0123（请见下方简单MARC），是否下载维护该记录？"));
}

TEST(DuplicateRecord, GridRowsAndHeights)
{
    struct Case
    {
        int characters;
        int height;
    };
    const Case cases[] = {{1, 300}, {37, 300}, {38, 560}, {74, 840}, {370, 3080}, {371, 3000}};
    // The empty 500 stands before the 520 fields, so a row made for it would push each of them
    // down by one and the checks by row number would fail.
    auto record = editortest::makeRecord(QStringLiteral("usmarc"),
                                         {{"000", "", "00000nam a2200000 a 4500"}, {"500", "  ", ""}});
    for (const Case& c : cases)
        record->append(QStringLiteral("520"), QStringLiteral("  "), QString(c.characters, QLatin1Char('x')),
                       QStringLiteral("usmarc"), QStringLiteral("nothing"));
    platform::GridModel grid;
    fillduplicategrid(grid, *record, kGridWidth);
    EXPECT_EQ(grid.fixedRows(), 0);
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_EQ(grid.colWidth(0), 500);
    EXPECT_EQ(grid.colWidth(1), 400);
    // The columns take 500 + 400 + 7200 = 8100 twips, which leaves 300 of the 8,400 unused.
    EXPECT_EQ(grid.colWidth(2), 7200);
    // The leader first with an empty indicator cell; the empty 500 is left out.
    ASSERT_EQ(grid.rows(), 1 + int(std::size(cases)));
    EXPECT_EQ(grid.rowTexts(0),
              (QStringList{QStringLiteral("000"), QString(), QStringLiteral("00000nam a2200000 a 4500")}));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(grid.text(i + 1, 0), QStringLiteral("520"));
        EXPECT_EQ(grid.rowHeight(i + 1), cases[i].height) << cases[i].characters;
    }

    // A record whose only non-empty field is the leader shows one row.
    auto bare = editortest::makeRecord(QStringLiteral("usmarc"),
                                       {{"000", "", "00000nam a2200000 a 4500"}, {"245", "10", ""}});
    // The same grid is filled a second time: the seven rows of the first record must go, not stay
    // below the new one.
    fillduplicategrid(grid, *bare, kGridWidth);
    EXPECT_EQ(grid.rows(), 1);
}

TEST(DuplicateRecord, TheChoiceOfOk)
{
    struct Case
    {
        const char* name;
        // Index of the option picked in the dialog, -1 when none is.
        int option;
        const char* email;
        // False means duplicateok returns no value, so the dialog stays open; choice and kept are
        // then not compared.
        bool closes;
        int choice;
        const char* kept;
    };
    // The address counts only with option 1: "ignored" is no address and still closes with option
    // 0, and a good address without an option is dropped. Blanks around it are trimmed first, so
    // blanks alone mean no address, which is allowed.
    const Case cases[] = {
        {"maintain", 0, "ignored", true, DuplicateMaintain, ""},
        {"different with an address", 1, "  lib@example.cn ", true, DuplicateDifferent, "lib@example.cn"},
        {"different without one", 1, "   ", true, DuplicateDifferent, ""},
        {"no option", -1, "lib@example.cn", true, DuplicateNoChoice, ""},
        {"not an address", 1, "lib", false, 0, ""},
        {"a subfield in it", 1, "lib@example.cn|cX", false, 0, ""},
        {"a line break in it", 1, "lib@example.cn\n997", false, 0, ""},
        {"a control character in it", 1, "lib\x1f@example.cn", false, 0, ""},
    };
    for (const Case& c : cases) {
        platform::ScriptedMessageSink messages;
        const auto made = duplicateok(c.option, QString::fromUtf8(c.email), messages);
        ASSERT_EQ(made.has_value(), c.closes) << c.name;
        if (made) {
            EXPECT_EQ(made->choice, c.choice) << c.name;
            EXPECT_EQ(made->email, QString::fromUtf8(c.kept)) << c.name;
            EXPECT_TRUE(messages.shown.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Email地址格式不正确")}) << c.name;
        }
    }
}

TEST(DuplicateRecord, Field997)
{
    EXPECT_EQ(duplicate997(QString()), QStringLiteral("|au"));
    // $b is added only for an address that passes the check; a refused one leaves plain |au, as if
    // none had been given.
    EXPECT_EQ(duplicate997(QStringLiteral(" lib@example.cn ")), QStringLiteral("|au|blib@example.cn"));
    // Nothing that is not an address reaches the field.
    for (const char* bad : {"lib@example.cn|cX", "lib@example.cn\x1e", "a b@example.cn"})
        EXPECT_EQ(duplicate997(QString::fromUtf8(bad)), QStringLiteral("|au")) << bad;
}

// Four answers are queued but five questions asked. The third answer fails the address check and
// comes back as no choice with one message; the cancel and the empty queue give no choice without
// a message.
TEST(DuplicateRecord, ScriptedAnswers)
{
    platform::ScriptedMessageSink messages;
    ScriptedDuplicateDialog dialog(messages);
    dialog.queueChoice(DuplicateMaintain);
    dialog.queueChoice(DuplicateDifferent, QStringLiteral("lib@example.cn"));
    dialog.queueChoice(DuplicateDifferent, QStringLiteral("lib|b"));
    dialog.queueCancel();
    const DuplicateQuestion question{duplicatequestion(QStringLiteral("MRV 1")), nullptr};
    const int expected[] = {DuplicateMaintain, DuplicateDifferent, DuplicateNoChoice, DuplicateNoChoice,
                            DuplicateNoChoice};
    QStringList emails;
    for (int choice : expected) {
        const DuplicateRecordChoice answer = dialog.askDuplicate(question);
        EXPECT_EQ(answer.choice, choice);
        emails << answer.email;
    }
    EXPECT_EQ(emails[1], QStringLiteral("lib@example.cn"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Email地址格式不正确")});
    EXPECT_EQ(dialog.questions.size(), 5);
}

} // namespace
