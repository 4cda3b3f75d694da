// The record grid's keys without widgets: the shortcut, cursor and typing
// tables, and the handlers with and without an open editor (moves commit
// first, a refused commit keeps everything, Delete protection, the typing
// filters per column).

#include "GridTestSupport.h"

using namespace editor;
using gridtest::GridWorld;

namespace {

// Exercises the record grid's keys at three depths: the lookup functions alone, fg3_KeyDown with
// no cell editor, and fg3_KeyDownEdit with one open. A handler test builds a GridWorld, finds its
// rows by tag, puts the cursor in a cell or opens it, sends a KeyStroke, then reads back the
// cursor, selection, commands, messages and marks. A handler's true means the key goes no further,
// even when nothing moved; false passes it on. The world keeps its state from key to key, so the
// order of the lines within a test matters.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// Two control fields without subfields, then two data fields with $a and $b each, so a test can
// reach protected and free cells and both kinds of row. Each call builds a new world, and no
// pending edit or selection passes from one test to another.
GridWorld bookWorld()
{
    return GridWorld({{"001", "", "012345"},
                      {"005", "", "20260309"},
                      {"099", "  ", "|aCAL 0123|bu"},
                      {"200", "1 ", "|a书名|b专著"}});
}

// Leaves the stroke's text empty. The typing filters look at the text too, so their cases build a
// KeyStroke with its text instead.
KeyStroke key(int code, int shift = 0)
{
    return KeyStroke{code, shift, {}};
}

TEST(GridKeyTables, ShortcutsCursorTargetsAndTagKeys)
{
    EXPECT_EQ(gridshortcut(vk::KeyE, false), QStringLiteral("pop_edit"));
    EXPECT_EQ(gridshortcut(vk::KeyE, true), QString()) << "Ctrl+E is not offered in an open editor";
    EXPECT_EQ(gridshortcut(vk::KeyZ, false), QStringLiteral("pop_addsubzd"));
    EXPECT_EQ(gridshortcut(vk::KeyZ, true), QString()) << "Ctrl+Z is the open editor's undo";
    EXPECT_EQ(gridshortcut(vk::KeyA, true), QString()) << "Ctrl+A selects all in an open editor";
    // Saving keeps its command with an editor open, while the letters around it that give way to
    // the editor return an empty string there.
    EXPECT_EQ(gridshortcut(vk::KeyS, true), QStringLiteral("mnusaveas1"));
    EXPECT_EQ(gridshortcut(vk::KeyC, false), QString());

    struct Move
    {
        const char* name;
        int code;
        int row;
        int col;
        int toRow;
        int toCol;
    };
    // The table is 10 rows by 7 columns, so rows end at 9 and columns at 6. Row 0 is the heading
    // and column 0 the marks, neither of them a target: Tab from (3,6) goes to (4,1), not (4,0).
    const Move moves[] = {
        {"Tab", vk::Tab, 3, 2, 3, 3},
        {"Tab wraps to the next row", vk::Tab, 3, 6, 4, 1},
        {"Tab stays at the last cell", vk::Tab, 9, 6, 9, 6},
        {"Up stays below the heading", vk::Up, 1, 2, 1, 2},
        {"Down", vk::Down, 3, 5, 4, 5},
        {"Down stays at the last row", vk::Down, 9, 5, 9, 5},
        {"Left stays right of the marks", vk::Left, 3, 1, 3, 1},
        {"Right stays at the last column", vk::Right, 3, 6, 3, 6},
    };
    for (const Move& m : moves) {
        // No case expects row 0 or column 0, so a target left unwritten shows up as a failure.
        int row = 0, col = 0;
        EXPECT_TRUE(cursortarget(m.code, m.row, m.col, 10, 7, row, col)) << m.name;
        EXPECT_EQ(row, m.toRow) << m.name;
        EXPECT_EQ(col, m.toCol) << m.name;
    }
    int row = 0, col = 0;
    // False means the key has no target at all; a move stopped at an edge still answers true with
    // the cell it started from.
    EXPECT_FALSE(cursortarget(vk::Return, 3, 3, 10, 7, row, col));

    struct TagCase
    {
        int code;
        TagKey expected;
    };
    // Digits of both the main keys and the keypad pass, numpad 3 being Numpad0 + 3. ProcessKey
    // passes here because its code does not tell which character is coming; the handler judges the
    // text, as the input-method cases further down show.
    const TagCase tags[] = {{'7', TagKey::Accepted},      {vk::Numpad0 + 3, TagKey::Accepted},
                            {vk::Back, TagKey::Accepted}, {vk::ProcessKey, TagKey::Accepted},
                            {vk::Left, TagKey::Ignored},  {vk::Insert, TagKey::Ignored},
                            {'A', TagKey::Refused},       {vk::Space, TagKey::Refused}};
    for (const TagCase& t : tags)
        EXPECT_EQ(tagcellkey(t.code), t.expected) << t.code;
}

TEST(GridKeysClosed, ShortcutsAndMovesWithoutAnEditor)
{
    GridWorld w = bookWorld();
    const int f200 = w.rowOf(QStringLiteral("200"));
    w.state.layout.fullscreen = false;
    w.surface.setCurrentCell(f200, ColContent);
    EXPECT_TRUE(w.keys.fg3_KeyDown(key(vk::Down))) << "outside full-screen editing arrows do nothing";
    EXPECT_EQ(w.surface.row(), f200);
    EXPECT_TRUE(w.keys.fg3_KeyDown(key(vk::KeyA, shiftmask::Ctrl))) << "a shortcut that ran goes no further";
    EXPECT_EQ(w.commands, QStringList{QStringLiteral("pop_addzd")});
    // The list still holds pop_addzd from the Ctrl+A above, so a size of 1 means this key added
    // nothing.
    w.keys.fg3_KeyDown(key(vk::KeyD, shiftmask::Ctrl | shiftmask::Shift));
    EXPECT_EQ(w.commands.size(), 1) << "Ctrl+Shift+D does not delete";

    w.state.layout.fullscreen = true;
    EXPECT_TRUE(w.keys.fg3_KeyDown(key(vk::Down)));
    EXPECT_EQ(w.surface.row(), f200 + 1);
    EXPECT_EQ(w.state.selection.chosen.currentrow, f200 + 1);
    EXPECT_EQ(w.state.selection.chosen.rowkind, RowKind::Subfield);
    // A node's key is one prefix character and a number, and the row's data is that number;
    // equality ties the row to the chosen node.
    EXPECT_EQ(w.grid.rowData(f200 + 1).toInt(), w.state.selection.chosen.currentnode->key().mid(1).toInt());
    EXPECT_TRUE(w.keys.fg3_KeyDown(key('X'))) << "typing does not open an editor";
    // Enter and F2 (vk::F1 + 1) are passed on, unlike the letter above, which is swallowed.
    EXPECT_FALSE(w.keys.fg3_KeyDown(key(vk::Return)));
    EXPECT_FALSE(w.keys.fg3_KeyDown(key(vk::F1 + 1)));

    // A code cell reached by keys alone and marked by one: a refused code goes back to the
    // cell's own, and an unchanged code's mark stays behind when the cursor moves on.
    EXPECT_TRUE(w.keys.fg3_KeyDown(key(vk::Left)));
    ASSERT_EQ(w.surface.col(), int(ColCode));
    EXPECT_FALSE(w.keys.fg3_KeyDown(key(vk::Return)));
    // No click reached this cell, so Enter itself has to set the mark, the column and the entry
    // text from which a refused code is restored.
    EXPECT_EQ(w.cycle.mark(f200 + 1, ColCode), 1);
    EXPECT_EQ(w.state.selection.chosen.cursorcol, int(ColCode));
    EXPECT_EQ(w.state.pending.cellentrytext, QStringLiteral("|a"));
    EXPECT_TRUE(w.keys.fg3_KeyDown(key(vk::Down)));
    // A mark of 1 left on the old row would read as an edit still waiting there, though nothing
    // was typed.
    EXPECT_NE(w.cycle.mark(f200 + 1, ColCode), 1);
    EXPECT_EQ(w.state.pending.celldirty, 0);
}

TEST(GridKeysClosed, AMoveChoosesTheNodeOfTheRowItLandsOn)
{
    // The record row's node is the root, whose row carries an id below every item's:
    // a move onto it chooses the root with the record's kind, never the kind alone
    // beside the field left, which a Delete then refused as not allowed.
    struct Move
    {
        const char* name;
        const char* fromTag;
        const char* fromCode;
        int code;
        int toRow; // 0: the row below the one left
    };
    const Move moves[] = {
        {"Up from the first field onto the record row", "001", "", vk::Up, 1},
        {"Down from a field onto its subfield", "200", "", vk::Down, 0},
        {"Up from a subfield onto a field's subfield", "099", "|b", vk::Up, -1},
    };
    for (const Move& m : moves) {
        GridWorld w = bookWorld();
        const int from = w.rowOf(QString::fromUtf8(m.fromTag), QString::fromUtf8(m.fromCode));
        // The click makes the row being left the chosen one first, so a move that updates only the
        // row number or only the kind is caught by the comparisons below.
        w.surface.clickRow(from);
        w.surface.setCurrentCell(from, ColContent);
        // A positive toRow is the row itself, 0 the row below and -1 the row above: from 099 $b,
        // -1 gives the row of 099 $a, while 1 is the record row wherever the move began.
        const int to = m.toRow > 0 ? m.toRow : from + (m.toRow == 0 ? 1 : -1);
        ASSERT_TRUE(w.keys.fg3_KeyDown(key(m.code))) << m.name;
        ASSERT_EQ(w.surface.row(), to) << m.name;
        const editing::ViewSelection& chosen = w.state.selection.chosen;
        ASSERT_NE(chosen.currentnode, nullptr) << m.name;
        EXPECT_EQ(chosen.currentrow, to) << m.name;
        EXPECT_EQ(chosen.currentnode->key(), editing::nodekey(w.grid.rowData(to).toLongLong())) << m.name;
        EXPECT_EQ(chosen.rowkind, TreeNavigator::nodeKind(chosen.currentnode)) << m.name;
    }

    GridWorld w({{"200", "1 ", "|a书名"}, {"701", " 0", "|a张三"}});
    const int f200 = w.rowOf(QStringLiteral("200"));
    w.surface.clickRow(f200);
    w.surface.setCurrentCell(f200, ColContent);
    ASSERT_TRUE(w.keys.fg3_KeyDown(key(vk::Up)));
    ASSERT_EQ(w.surface.row(), 1);
    // Only messages raised by the delete itself may count.
    w.messages.shown.clear();
    w.engine.deleteSelection();
    EXPECT_EQ(w.state.editrecord->count(), 2) << "Delete on the record row takes no field away";
    EXPECT_EQ(w.messages.texts(), QStringList()) << "and refuses nothing";
    EXPECT_NE(w.fieldNode(QStringLiteral("200")), nullptr);
}

TEST(GridKeysTable, EveryGridAndEditorRowRunsItsCommandOnce)
{
    // The handlers run what the window's key table binds in their place, and
    // nothing for a Ctrl letter no row of that place binds.
    GridWorld w = bookWorld();
    const int f200 = w.rowOf(QStringLiteral("200"));
    for (const auto place : {editing::KeyPlace::Grid, editing::KeyPlace::CellEditor}) {
        const bool inEditor = place == editing::KeyPlace::CellEditor;
        for (int letter = 'A'; letter <= 'Z'; ++letter) {
            w.commands.clear();
            if (inEditor)
                ASSERT_TRUE(w.open(f200, ColContent));
            else
                w.surface.setCurrentCell(f200, ColContent);
            const KeyStroke ctrl = key(letter, shiftmask::Ctrl);
            const bool discarded = inEditor ? w.keys.fg3_KeyDownEdit(ctrl) : w.keys.fg3_KeyDown(ctrl);
            // The expected command comes from the same table the handlers serve, so a row added to
            // or taken from the table needs no change here. This proves that handler and table
            // agree, not that the bindings are the right ones.
            const QString bound = editing::boundCommand(editing::cataloguingKeys(), letter, shiftmask::Ctrl,
                                                        place);
            EXPECT_EQ(w.commands, bound.isEmpty() ? QStringList() : QStringList{bound})
                << "Ctrl+" << char(letter) << (inEditor ? " in the editor" : " in the grid");
            // Holds one way only: a letter without a command may be discarded, as Ctrl+E is in an
            // editor, or passed on, as Ctrl+C is.
            EXPECT_TRUE(bound.isEmpty() || discarded)
                << "Ctrl+" << char(letter) << ": a command's key goes no further";
        }
    }
}

TEST(GridKeysEdit, TabOrderOnFieldAndSubfieldRows)
{
    GridWorld w = bookWorld();
    const int f200 = w.rowOf(QStringLiteral("200"));
    ASSERT_TRUE(w.open(f200, ColTag));
    // On a field row Tab goes round within the row, from the content back to the tag, and does not
    // go down to the subfields.
    for (int expected : {int(ColIndicators), int(ColContent), int(ColTag)}) {
        EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Tab)));
        EXPECT_EQ(w.surface.col(), expected);
        w.open(f200, w.surface.col());
    }
    const int a200 = f200 + 1;
    ASSERT_TRUE(w.open(a200, ColContent));
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Tab)));
    EXPECT_EQ(w.surface.col(), int(ColCode));
    ASSERT_TRUE(w.open(a200, ColCode));
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Tab)));
    EXPECT_EQ(w.surface.col(), int(ColCode)) << "Tab on the code cell does not move";
    // Three Tabs in the loop and two on the subfield row make five, the last one counted although
    // the cursor stays. The bound is a minimum, so commits made while opening cells do not upset
    // it.
    EXPECT_GE(w.engine.commits, 5) << "every move commits first";
}

TEST(GridKeysEdit, RefusedCommitKeepsCursorAndMarks)
{
    GridWorld w = bookWorld();
    const int f200 = w.rowOf(QStringLiteral("200"));
    ASSERT_TRUE(w.open(f200, ColContent));
    w.type(QStringLiteral("x"));
    ASSERT_EQ(w.state.pending.celldirty, 1);
    w.engine.answer = false;
    // The cell is not opened again between the keys, so each one starts from what the refusal
    // before it had to leave untouched: cursor, dirty flag and mark.
    for (int code : {int(vk::Down), int(vk::Up), int(vk::Tab), int(vk::Return)}) {
        EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(code))) << code;
        EXPECT_EQ(w.surface.row(), f200) << code;
        EXPECT_EQ(w.surface.col(), int(ColContent)) << code;
        EXPECT_EQ(w.state.pending.celldirty, 1) << code;
        EXPECT_EQ(w.cycle.mark(f200, ColContent), 1) << code;
    }
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Right, shiftmask::Alt))) << "Alt+Right from content is discarded";
    // With commits accepted again the same Enter moves on, which shows that the refusal alone held
    // the cursor.
    w.engine.answer = true;
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Return)));
    EXPECT_EQ(w.surface.row(), f200 + 1) << "Enter in content goes to the next row";
}

TEST(GridKeysEdit, EnterAndAltMovesByColumn)
{
    GridWorld w = bookWorld();
    const int f001 = w.rowOf(QStringLiteral("001"));
    const int f200 = w.rowOf(QStringLiteral("200"));
    ASSERT_TRUE(w.open(f001, ColTag));
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Return)));
    EXPECT_EQ(w.surface.col(), int(ColContent)) << "a tag without subfields skips the indicators";
    ASSERT_TRUE(w.open(f200, ColTag));
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Return)));
    EXPECT_EQ(w.surface.col(), int(ColIndicators));
    ASSERT_TRUE(w.open(f200, ColContent));
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Left, shiftmask::Alt)));
    EXPECT_EQ(w.surface.col(), int(ColIndicators));
    ASSERT_TRUE(w.open(f200, ColIndicators));
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Right, shiftmask::Alt)));
    EXPECT_EQ(w.surface.col(), int(ColContent));
    ASSERT_TRUE(w.open(f200, ColContent));
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::Up, shiftmask::Alt)));
    // The row directly above 200 is 099's $b; Alt+Up passes over both subfield rows to reach the
    // field row.
    EXPECT_EQ(w.surface.row(), w.rowOf(QStringLiteral("099"))) << "Alt+Up on a field row goes to the field above";
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(key(vk::KeyE, shiftmask::Ctrl))) << "Ctrl+E is discarded in an open editor";
    EXPECT_TRUE(w.commands.isEmpty());
    EXPECT_FALSE(w.keys.fg3_KeyDownEdit(key(vk::KeyC, shiftmask::Ctrl))) << "the editor copies";
}

TEST(GridKeysEdit, DeleteProtectionAndTypingFilters)
{
    GridWorld w = bookWorld();
    struct Case
    {
        const char* name;
        const char* tag;
        const char* code;
        int col;
        KeyStroke key;
        bool discarded;
        const char* message;
    };
    // Cases come in pairs that differ in one respect. Both ProcessKey strokes in the tag have the
    // same code, so only their text, "é" or "5", decides. Delete in a protected cell is dropped
    // without a message, while typing into 005 has to say why it is refused.
    const Case cases[] = {
        {"Delete in 001 content", "001", "", ColContent, key(vk::Delete), true, ""},
        {"Delete in 099 $a content", "099", "|a", ColContent, key(vk::Delete), true, ""},
        {"Delete in 099 $b content", "099", "|b", ColContent, key(vk::Delete), false, ""},
        {"Delete in 200 $a content", "200", "|a", ColContent, key(vk::Delete), false, ""},
        {"a letter in the tag", "200", "", ColTag, KeyStroke{'A', 0, QStringLiteral("a")}, true, ""},
        {"a digit in the tag", "200", "", ColTag, KeyStroke{'5', 0, QStringLiteral("5")}, false, ""},
        {"a letter of another layout in the tag", "200", "", ColTag,
         KeyStroke{vk::ProcessKey, 0, QStringLiteral("é")}, true, ""},
        {"input-method digits in the tag", "200", "", ColTag, KeyStroke{vk::ProcessKey, 0, QStringLiteral("5")},
         false, ""},
        {"typing into 005", "005", "", ColContent, KeyStroke{'1', 0, QStringLiteral("1")}, true, "无权修改"},
        {"input-method text into 005", "005", "", ColContent, KeyStroke{vk::ProcessKey, 0, QStringLiteral("中")},
         true, "无权修改"},
        {"typing into 200", "200", "", ColContent, KeyStroke{'1', 0, QStringLiteral("1")}, false, ""},
    };
    for (const Case& c : cases) {
        const int row = w.rowOf(QString::fromUtf8(c.tag), QString::fromUtf8(c.code));
        ASSERT_TRUE(w.open(row, c.col)) << c.name;
        w.messages.shown.clear();
        EXPECT_EQ(w.keys.fg3_KeyDownEdit(c.key), c.discarded) << c.name;
        // Joining makes an empty expectation mean that no message was shown, and a second message
        // would appear after a bar and fail the case.
        EXPECT_EQ(w.messages.texts().join(QLatin1Char('|')), QString::fromUtf8(c.message)) << c.name;
    }
}

TEST(GridKeysEdit, BadIndicatorsRefuseContentTyping)
{
    GridWorld w = bookWorld();
    const int f200 = w.rowOf(QStringLiteral("200"));
    // Written straight into the grid row, past any commit, so the row shows "9_" while the record
    // keeps "1 ". The letter typed into the content is then refused because of the neighbouring
    // cell.
    w.grid.setText(f200, ColIndicators, QStringLiteral("9_"));
    ASSERT_TRUE(w.open(f200, ColContent));
    EXPECT_TRUE(w.keys.fg3_KeyDownEdit(KeyStroke{'X', 0, QStringLiteral("x")}));
    ASSERT_FALSE(w.messages.texts().isEmpty());
    EXPECT_TRUE(w.messages.texts().back().contains(QStringLiteral("指示符输入有误")));
}

} // namespace
