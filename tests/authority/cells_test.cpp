// The in-place editor's rules without widgets: which keys a cell takes and
// which mark it changed, the editor's Ctrl table, the row heights and the
// codes the pickers offer.
#include <gtest/gtest.h>

#include "AuthorityInvariant.h"
#include "AuthorityTestSupport.h"
#include "authority/CellEditing.h"
#include "editing/MemberCodes.h"
#include "editor/KeyTable.h"

using namespace authority;
using authoritytest::makeRecord;
using editor::KeyStroke;
namespace vk = editor::vk;

namespace {

const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);

// Rows: 1 record, 2 001, 3 100 (4 |a), 5 400 (6 |a).
struct CellWindow : authoritytest::Window
{
    CellWindow()
    {
        for (const char* tag : {"001", "100", "400"})
            define(QStringLiteral("gfusmarc"), QString::fromLatin1(tag), QStringLiteral("repeat"),
                   QStringLiteral("R"));
        define(QStringLiteral("gfusmarc"), QStringLiteral("001"), QStringLiteral("nosubfieldflag"),
               QStringLiteral("True"));
        for (const char* tag : {"100", "400"}) {
            define(QStringLiteral("gfusmarc"), QString::fromLatin1(tag), QStringLiteral("indicator1"),
                   QStringLiteral("0-3"));
            define(QStringLiteral("gfusmarc"), QString::fromLatin1(tag), QStringLiteral("indicator2"),
                   QStringLiteral("UN"));
        }
        for (const char* code : {"|a", "|A1", "|d"})
            define(QStringLiteral("gfusmarc"), QStringLiteral("400\\member"), QString::fromLatin1(code),
                   QString());
        opening.takehandover(*makeRecord(QStringLiteral("usmarc"), {{"001", "", "n79021164"},
                                                                    {"100", "1 ", "|aTolkien, J. R. R."},
                                                                    {"400", "1 ", "|aTolkin, Dzhon"}}),
                             QStringLiteral("usmarc"));
        state.fullscreen = true;
    }
    // The editor open on a cell, as a click opens it.
    void open(int row, int col)
    {
        selection.gridclick(row);
        state.editrow = row;
        state.editcolumn = col;
        state.typed.celleditor = grid.text(row, col);
        cells.opened();
    }
    authority::RecordSync sync{ctx, views};
    authority::FieldEditing editing{ctx, views, sync};
    authority::CellEditing cells{ctx, views, sync, editing};
};

struct TypingCase
{
    const char* name;
    int row;
    int col;
    KeyStroke key;
    bool swallowed;
    bool marks;
    const char* message;
};

class Typing : public testing::TestWithParam<TypingCase>
{};

TEST_P(Typing, KeyIsTakenOrRefused)
{
    const TypingCase& c = GetParam();
    CellWindow w;
    w.open(c.row, c.col);
    const CellAnswer answer = w.cells.keydown(c.key);
    EXPECT_EQ(answer.swallow, c.swallowed);
    EXPECT_EQ(w.cells.mark() == CellEditing::Mark::Changed, c.marks);
    EXPECT_EQ(w.sink.texts(), c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    EXPECT_EQ(authoritytest::recordInvariant(w.state, w.grid, w.tree), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cells, Typing,
    testing::Values(
        TypingCase{"DigitInATag", 5, ColTag, {'4', 0, QStringLiteral("4")}, false, true, ""},
        TypingCase{"KeypadDigitInATag", 5, ColTag, {vk::Numpad0 + 4, 0, QStringLiteral("4")}, false, true, ""},
        TypingCase{"LetterInATag", 5, ColTag, {'A', 0, QStringLiteral("a")}, true, false, ""},
        TypingCase{"CtrlVInATag", 5, ColTag, {vk::KeyV, 2, QString()}, true, false, ""},
        TypingCase{"BackspaceIn001sTag", 2, ColTag, {vk::Back, 0, QString()}, true, false, "无权修改"},
        TypingCase{"ShiftIn001sContent", 2, ColContent, {vk::Shift, 1, QString()}, true, false, "无权修改"},
        TypingCase{"InputMethodIn001sContent",
                   2,
                   ColContent,
                   {vk::ProcessKey, 0, QStringLiteral("树")},
                   true,
                   false,
                   "无权修改"},
        TypingCase{"ArrowInAContent", 5, ColContent, {vk::Left, 0, QString()}, false, false, ""},
        TypingCase{"LetterInAContent", 5, ColContent, {'X', 1, QStringLiteral("X")}, false, true, ""},
        TypingCase{
            "InputMethodInAContent", 6, ColContent, {vk::ProcessKey, 0, QStringLiteral("树")}, false, true, ""},
        TypingCase{"CtrlVInAContent", 5, ColContent, {vk::KeyV, 2, QString()}, false, true, ""},
        TypingCase{"LetterInIndicators", 5, ColIndicator, {'X', 0, QStringLiteral("x")}, false, true, ""},
        TypingCase{"TypingOnTheRecordRow", 1, ColContent, {'X', 0, QStringLiteral("x")}, true, false, "无权修改"},
        TypingCase{"TabTypesNothing", 1, ColContent, {vk::Tab, 0, QStringLiteral("\t")}, true, false, ""}),
    [](const testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST(Cells, CtrlTableOfTheEditor)
{
    const QList<QPair<int, QString>> table = {{vk::KeyS, QStringLiteral("mnuFileSave")},
                                              {vk::KeyT, QStringLiteral("mnuSubmit")},
                                              {vk::KeyA, QStringLiteral("pop_addzd")},
                                              {vk::KeyZ, QStringLiteral("pop_addsubzd")},
                                              {vk::KeyD, QStringLiteral("pop_delete")},
                                              {vk::KeyC, QString()},
                                              {'Q', QString()}};
    CellWindow w;
    w.open(5, ColContent);
    for (const auto& [code, command] : table) {
        const CellAnswer answer = w.cells.keydown({code, editor::shiftmask::Ctrl, QString()});
        EXPECT_EQ(answer.command, command) << code;
        EXPECT_EQ(answer.swallow, code != vk::KeyC) << code;
    }
}

TEST(Cells, RowHeightsForNarrowColumns)
{
    // A column narrower than a character takes one character a line.
    EXPECT_EQ(placedrowheight(5, 0, 100, 0), 1680);
    EXPECT_EQ(placedrowheight(0, 0, 0, 0), 300);
    EXPECT_EQ(placedrowheight(36, 11, 7000, 2200), 300);
    EXPECT_EQ(placedrowheight(37, 0, 7000, 2200), 560);
}

TEST(Cells, PickerCodesInStoreOrderAsShown)
{
    CellWindow w;
    EXPECT_EQ(editing::membercodes(w.store, QStringLiteral("gfusmarc"), QStringLiteral("400")),
              (QStringList{"|a", "|A", "|d"}));
    EXPECT_EQ(editing::membercodes(w.store, QStringLiteral("gfusmarc"), QStringLiteral("100")), QStringList());
}

TEST(Cells, PickerWithoutCodesGivesThePendingRowUp)
{
    CellWindow w;
    w.selection.gridclick(3);
    w.state.editrow = 3;
    ASSERT_TRUE(w.cells.addsubfieldrow());
    EXPECT_EQ(w.state.editrow, 5);
    EXPECT_FALSE(w.cells.pickeropened().has_value());
    EXPECT_EQ(w.sink.texts(), QStringList{QStringLiteral("找不到该子字段设置")});
    EXPECT_FALSE(w.state.newrowpending);
    EXPECT_EQ(authoritytest::recordInvariant(w.state, w.grid, w.tree), QString());
}

} // namespace
