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
        state.chosen.cursorrow = row;
        state.chosen.cursorcol = col;
        state.typed.celleditor = grid.text(row, col);
        cells.opened();
    }
    authority::RecordSync sync{ctx, views};
    authority::FieldEditing editing{ctx, views, sync};
    authority::CellEditing cells{ctx, views, sync, editing};
};

QStringList recordFields(const AuthorityState& state)
{
    QStringList fields;
    for (const FieldPtr& f : state.editrecord->fields())
        fields << authoritytest::fieldText(*f);
    return fields;
}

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

// A cell left stale by an earlier path (its text no longer the record's) steers
// no edit: the right to type, the indicator check and the moves go by the item
// the row stands for.
struct StaleCase
{
    const char* name;
    int staleRow; // the cell left stale
    int staleCol;
    const char* staleText;
    int row; // the editor open there
    int col;
    KeyStroke key;
    bool marks;
    const char* message;
    int toRow; // where the editor goes next (0: placed nowhere)
    int toCol;
};

class StaleCell : public testing::TestWithParam<StaleCase>
{};

TEST_P(StaleCell, RowsItemDecides)
{
    const StaleCase& c = GetParam();
    CellWindow w;
    const QStringList before = recordFields(w.state);
    w.grid.setText(c.staleRow, c.staleCol, QString::fromUtf8(c.staleText));
    w.open(c.row, c.col);
    const CellAnswer answer = w.cells.keydown(c.key);
    EXPECT_EQ(w.cells.mark() == CellEditing::Mark::Changed, c.marks);
    EXPECT_EQ(w.sink.texts(), c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    EXPECT_EQ(answer.placeRow, c.toRow);
    EXPECT_EQ(answer.placeColumn, c.toCol);
    EXPECT_EQ(recordFields(w.state), before);
}

constexpr int kAlt = editor::shiftmask::Alt;

INSTANTIATE_TEST_SUITE_P(
    Cells, StaleCell,
    testing::Values(
        StaleCase{"001sTagCellReads400",
                  2,
                  ColTag,
                  "400",
                  2,
                  ColContent,
                  {'X', 0, QStringLiteral("x")},
                  false,
                  "无权修改",
                  0,
                  0},
        StaleCase{
            "400sTagCellReads001", 5, ColTag, "001", 5, ColContent, {'X', 0, QStringLiteral("x")}, true, "", 0, 0},
        StaleCase{"400sIndicatorCellHoldsABadPair",
                  5,
                  ColIndicator,
                  "9 ",
                  5,
                  ColContent,
                  {'X', 0, QStringLiteral("x")},
                  true,
                  "",
                  0,
                  0},
        StaleCase{"TabOn001WhoseTagCellReads400",
                  2,
                  ColTag,
                  "400",
                  2,
                  ColTag,
                  {vk::Tab, 0, QString()},
                  false,
                  "",
                  2,
                  ColContent},
        StaleCase{"AltLeftOnASubfieldWhoseTagCellReads100",
                  4,
                  ColTag,
                  "100",
                  4,
                  ColContent,
                  {vk::Left, kAlt, {}},
                  false,
                  "",
                  4,
                  ColCode},
        StaleCase{"AltDownToAFieldWhoseCodeCellReadsA",
                  5,
                  ColCode,
                  "|a",
                  3,
                  ColContent,
                  {vk::Down, kAlt, {}},
                  false,
                  "",
                  5,
                  ColContent}),
    [](const testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

TEST(Cells, PickerGoesByTheRowsSubfield)
{
    CellWindow w;
    w.define(QStringLiteral("gfusmarc"), QStringLiteral("400\\|a"), QStringLiteral("repeat"),
             QStringLiteral("NR"));
    const QStringList before = recordFields(w.state);
    w.grid.setText(5, ColTag, QStringLiteral("100"));
    w.grid.setText(6, ColCode, QStringLiteral("|d"));
    w.open(6, ColCode);
    EXPECT_EQ(w.cells.pickeropened(), (QStringList{"|a", "|A", "|d"}));
    // Its own code again is no recode, which the repeat rule would refuse.
    w.cells.pickerenter(QStringLiteral("|a"));
    EXPECT_EQ(w.sink.texts(), QStringList());
    EXPECT_EQ(recordFields(w.state), before);
}

TEST(Cells, RowKindIsItsItems)
{
    const struct
    {
        int row;
        int col;
        const char* stale;
        RowKind kind;
    } cases[] = {{1, ColCaption, "x", RowKind::Record},
                 {5, ColCode, "|a", RowKind::Field},
                 {6, ColCode, "", RowKind::Subfield},
                 {6, ColTag, "400", RowKind::Subfield}};
    for (const auto& c : cases) {
        CellWindow w;
        w.grid.setText(c.row, c.col, QString::fromUtf8(c.stale));
        EXPECT_EQ(w.views.rowKind(c.row), c.kind) << c.row << " " << c.col;
    }
}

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
    w.state.chosen.cursorrow = 3;
    ASSERT_TRUE(w.cells.addsubfieldrow());
    EXPECT_EQ(w.state.chosen.cursorrow, 5);
    EXPECT_FALSE(w.cells.pickeropened().has_value());
    EXPECT_EQ(w.sink.texts(), QStringList{QStringLiteral("找不到该子字段设置")});
    EXPECT_FALSE(w.state.add.waits);
    EXPECT_EQ(authoritytest::recordInvariant(w.state, w.grid, w.tree), QString());
}

} // namespace
