// The record grid's cell cycle without widgets: which cells open, the code
// list and its exclusions, change marks while typing, the commit when the
// cursor leaves a row or a cell, the row shown by a click, subfield rows
// folded by a double-click, the context menu's item states and the 920 $a tip.

#include "GridTestSupport.h"
#include "editor/ContextMenuStates.h"
#include "editor/LibraryTip.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace editor;
using gridtest::GridWorld;

namespace {

// The variable exists for its initialiser: the environment has to be registered before the tests
// are run. Google Test takes ownership of the object and deletes it, so nothing here may.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// Follows a letter to mark an upper-case subfield code: the record's |A appears in the code list
// as A and this character, which keeps it apart from a.
const QChar kUpper(31);

// Several tests count on this row order. The 200 has two subfields, so its |a is at f200 + 1, its
// |b at f200 + 2 and the 701's field row at f200 + 3. Adding a subfield to the 200 would shift
// those targets.
GridWorld bookWorld()
{
    return GridWorld({{"001", "", "012345"},
                      {"005", "", "20260309"},
                      {"200", "1 ", "|a书名|b专著"},
                      {"701", " 0", "|a张三|4著"}});
}

// The code list depends on the format, the tag, the language and the field's content, because a
// link subfield in the content (|3 in CNMARC, |0 in MARC 21) narrows what is offered. The world is
// needed only for its settings.
TEST(SubfieldCodeList, ExclusionsCaseAndLanguage)
{
    GridWorld w = bookWorld();
    struct Case
    {
        const char* name;
        const char* format;
        const char* tag;
        const char* content;
        long lang;
        const char* cell;
        QStringList items;
        const char* text;
        bool changed;
    };
    const QString A = QStringLiteral("A") + kUpper;
    // In the linked 701 only 4 is offered, yet the cell holds |a. The text still comes back as a,
    // but changed is true. For an empty cell the first code, a, is filled in and changed stays
    // false, so opening a cell does not by itself count as an edit.
    const Case cases[] = {
        {"unlinked CNMARC 701 omits 3 and 7",
         "cnmarc",
         "701",
         "|a张三|4著",
         0,
         "|4",
         {"a", A, "b", "c", "d", "f", "g", "4"},
         "4",
         false},
        {"linked CNMARC 701 omits its heading codes",
         "cnmarc",
         "701",
         "|3MRV  0001|a张三|4著",
         0,
         "|a",
         {"4"},
         "a",
         true},
        {"unlinked MARC 21 100 omits 0 and 7",
         "usmarc",
         "100",
         "|a名",
         0,
         "|a",
         {"a", "b", "c", "d", "q", "9", "e", A},
         "a",
         false},
        {"linked MARC 21 100 keeps e only", "usmarc", "100", "|0mrv  12|a名", 0, "|e", {"e"}, "e", false},
        {"an upper-case code is its letter and character 31",
         "cnmarc",
         "200",
         "|A名",
         0,
         "|A",
         {"a", "b", "e", A},
         "A\x1f",
         false},
        {"an empty cell gets the first code unmarked", "cnmarc", "200", "", 0, "", {"a", "b", "e", A}, "a", false},
        {"a Russian record offers the Russian codes", "cnmarc", "300", "", 3, "|b", {"b"}, "b", false},
    };
    for (const Case& c : cases) {
        const CodeList list = subfieldcodelist(w.settings, QString::fromUtf8(c.format), QString::fromUtf8(c.tag),
                                               QString::fromUtf8(c.content), c.lang, QString::fromUtf8(c.cell));
        EXPECT_FALSE(list.missing) << c.name;
        EXPECT_EQ(list.items, c.items) << c.name;
        EXPECT_EQ(list.cellText, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(list.changed, c.changed) << c.name;
    }
    // A tag with no configured codes is reported through missing, which tells it apart from a tag
    // that has a list.
    EXPECT_TRUE(subfieldcodelist(w.settings, QStringLiteral("cnmarc"), QStringLiteral("999"), {}, 0, {}).missing);
}

// Opening depends on the column, on the kind of row and on full-screen editing together. A field
// without subfields, such as the 001, has no indicators to edit, and a subfield row opens no tag.
TEST(GridCellCycle, WhichCellsOpen)
{
    GridWorld w = bookWorld();
    const int f200 = w.rowOf(QStringLiteral("200"));
    const int a200 = w.rowOf(QStringLiteral("200"), QStringLiteral("|a"));
    const int f001 = w.rowOf(QStringLiteral("001"));
    struct Case
    {
        const char* name;
        int row;
        int col;
        bool fullscreen;
        bool opens;
    };
    const Case cases[] = {
        {"the record row never", 1, ColContent, true, false},
        {"the caption never", f200, ColCaption, true, false},
        {"a tag in full-screen editing", f200, ColTag, true, true},
        {"no tag outside it", f200, ColTag, false, false},
        {"no content outside it", f200, ColContent, false, false},
        {"indicators of a field with subfields", f200, ColIndicators, true, true},
        {"no indicators without subfields", f001, ColIndicators, true, false},
        {"no code on a field row", f200, ColCode, true, false},
        {"the code of a subfield row", a200, ColCode, true, true},
        {"no tag on a subfield row", a200, ColTag, true, false},
    };
    for (const Case& c : cases) {
        w.state.layout.fullscreen = c.fullscreen;
        w.surface.setCurrentCell(c.row, c.col);
        // fg3_BeforeEdit answers whether to cancel the edit, so true means the cell stays shut.
        // The negation turns that into the table's opens.
        EXPECT_EQ(!w.cycle.fg3_BeforeEdit(c.row, c.col), c.opens) << c.name;
    }
    w.state.layout.fullscreen = true;
    // The mask belongs to the column being opened, so opening the indicators straight after the
    // tag must replace 999 by aa. A mask left over would be applied to the wrong kind of text.
    ASSERT_TRUE(w.open(f200, ColTag));
    EXPECT_EQ(w.surface.editMask, QStringLiteral("999"));
    ASSERT_TRUE(w.open(f200, ColIndicators));
    EXPECT_EQ(w.surface.editMask, QStringLiteral("aa"));
    EXPECT_EQ(w.surface.selectionColour(), 0xF0F0F0u);
    // Opening the cell changed the selection colour to 0xF0F0F0 and only the after-edit step sets
    // it to 0xC0C0C0. An editor closed without that step leaves the editing colour behind.
    w.cycle.fg3_AfterEdit();
    EXPECT_EQ(w.surface.selectionColour(), 0xC0C0C0u);
}

TEST(GridCellCycle, CodeCellWithoutCodesRemovesTheAddedRow)
{
    GridWorld w({{"001", "", "1"}, {"999", "  ", "|ax"}});
    const int row = w.rowOf(QStringLiteral("999"), QStringLiteral("|a"));
    // The pending add is set by hand: waits says that an added row has not been completed yet, and
    // row says which one. Both are needed for the cycle to take back the right row.
    w.state.pending.add.waits = true;
    w.state.pending.add.row = row;
    // The count has to be taken before fg3_BeforeEdit, because that call removes the row itself.
    const int rows = w.grid.rows();
    w.surface.setCurrentCell(row, ColCode);
    // Four things follow when no codes are found: the edit is cancelled, the user gets one
    // message, the added row goes, and waits is cleared so that a later cell change does not act
    // on a row that no longer exists.
    EXPECT_TRUE(w.cycle.fg3_BeforeEdit(row, ColCode));
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("找不到该子字段设置")});
    EXPECT_EQ(w.grid.rows(), rows - 1);
    EXPECT_FALSE(w.state.pending.add.waits);
}

TEST(GridCellCycle, ChangeMarksWhileTyping)
{
    GridWorld w = bookWorld();
    const int f200 = w.rowOf(QStringLiteral("200"));
    struct Case
    {
        const char* name;
        int col;
        const char* typed;
        int dirty;
    };
    // Order matters in this table. The second case starts with the mark left at 1 by the first, so
    // it also shows that typing the old tag back clears it. Indicators are compared in their shown
    // form, where the record's 1 and blank equal 1_. Content is marked at any change event, even
    // when the text is the same as before.
    const Case cases[] = {
        {"a new tag", ColTag, "201", 1},
        {"the tag typed back", ColTag, "200", 0},
        {"a blank typed as _", ColIndicators, "1_", 0},
        {"new indicators", ColIndicators, "0_", 1},
        {"any content change", ColContent, "|a书名|b专著", 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(w.open(f200, c.col)) << c.name;
        w.surface.setEditorText(QString::fromUtf8(c.typed));
        w.cycle.fg3_ChangeEdit();
        // The pending flag and the cell's own mark are kept separately and have to agree: the flag
        // speaks for the current cell, the mark stays with its row and column.
        EXPECT_EQ(w.state.pending.celldirty, c.dirty) << c.name;
        EXPECT_EQ(w.cycle.mark(f200, c.col), c.dirty) << c.name;
    }
}

TEST(GridCellCycle, Field928KeepsNoLineBreaks)
{
    GridWorld w({{"001", "", "1"}, {"928", "  ", "|ax"}});
    ASSERT_TRUE(w.open(w.rowOf(QStringLiteral("928")), ColContent));
    // The line break is taken out of the open editor's text during the change event, not at the
    // commit, so |ax, CR, LF, y already reads |axy while the user types.
    w.surface.setEditorText(QStringLiteral("|ax\r\ny"));
    w.cycle.fg3_ChangeEdit();
    EXPECT_EQ(w.surface.editorText(), QStringLiteral("|axy"));
}

// A refused commit has to cancel the move and put everything back as it was during typing: cursor,
// open editor, entry text and change mark. If one of them were lost, the refused text could stay
// on screen without being known as uncommitted.
TEST(GridCellCycle, RefusedRowChangeKeepsCursorEditorAndMarks)
{
    GridWorld w = bookWorld();
    const int f200 = w.rowOf(QStringLiteral("200"));
    ASSERT_TRUE(w.open(f200, ColContent));
    // Kept for comparison after the refusal. Opening the editor again must not take the refused
    // text as the new entry text, or later typing would be compared with the wrong value.
    const QString entry = w.state.pending.cellentrytext;
    w.surface.setEditorText(QStringLiteral("|a新"));
    w.cycle.fg3_ChangeEdit();
    w.engine.answer = false;
    // Closing the editor first makes the later check meaningful: an open editor afterwards can
    // only come from the cycle opening it again.
    w.surface.closeEditor();
    // True cancels the cursor move. The target, f200 + 3, is the 701's field row, so this is a
    // change of row and not just of column.
    EXPECT_TRUE(w.cycle.fg3_BeforeRowColChange(f200, ColContent, f200 + 3, ColContent));
    EXPECT_EQ(w.surface.row(), f200);
    EXPECT_EQ(w.surface.col(), int(ColContent));
    EXPECT_TRUE(w.surface.editorOpen());
    EXPECT_EQ(w.state.selection.chosen.cursorrow, f200);
    EXPECT_EQ(w.state.pending.cellentrytext, entry);
    EXPECT_EQ(w.cycle.mark(f200, ColContent), 1);
    EXPECT_EQ(w.state.pending.celldirty, 1);

    w.engine.answer = true;
    EXPECT_FALSE(w.cycle.fg3_BeforeRowColChange(f200, ColContent, f200 + 3, ColContent));
    // An unchanged cell is not committed at all.
    w.cycle.setMark(f200, ColContent, 0);
    // Earlier calls have already raised the counter, so the test compares with its value here and
    // not with zero.
    const int commits = w.engine.commits;
    EXPECT_FALSE(w.cycle.fg3_BeforeRowColChange(f200, ColContent, 2, ColContent));
    EXPECT_EQ(w.engine.commits, commits);
}

TEST(CommitGridCell, LeavingACell)
{
    struct Case
    {
        const char* name;
        bool addedField;
        bool addedSubfield;
        int col;
        const char* cell;
        int dirty;
        int commits;
        const char* after;
        int rowsGone;
    };
    // An added subfield is committed even when its cell is not dirty, since its code may never
    // have been typed over; other cells need the dirty flag. An untouched added field row is
    // removed without any commit. After the bare delimiter the cell is empty, but its row is still
    // in the grid.
    const Case cases[] = {
        {"an untouched added field row goes", true, false, ColTag, "", 0, 0, "", 1},
        {"an added subfield's code b is stored as |b", false, true, ColCode, "b", 0, 1, "|b", 0},
        {"an added subfield's code typed with its delimiter, |b, is stored as |b", false, true, ColCode, "|b", 0,
         1, "|b", 0},
        // A bare delimiter is no code: the commit gives the added subfield up.
        {"an added subfield's code | is committed as no code", false, true, ColCode, "|", 0, 1, "", 0},
        {"a picked code b is stored as |b", false, false, ColCode, "b", 1, 1, "|b", 0},
        {"indicators 1 and a blank show as 1_", false, false, ColIndicators, "1 ", 1, 1, "1_", 0},
        {"a clean cell commits nothing", false, false, ColContent, "|a书名|b专著", 0, 0, "|a书名|b专著", 0},
    };
    for (const Case& c : cases) {
        GridWorld w = bookWorld();
        int row = c.col == ColCode ? w.rowOf(QStringLiteral("200"), QStringLiteral("|b"))
                                   : w.rowOf(QStringLiteral("200"));
        if (c.addedField) {
            // The new row goes to the end of the grid with add in its last column, the status.
            // Being the last row, it leaves no row at its index once it is removed, which is why
            // the cursor row has to move up.
            row = w.grid.addRow(
                {QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("add")});
            w.state.pending.add.forfield = true;
        }
        w.state.pending.add.waits = c.addedField || c.addedSubfield;
        // The row is set in every case, also when nothing was added. With waits false it must have
        // no effect, as the picked code and the clean cell show.
        w.state.pending.add.row = row;
        w.surface.setCurrentCell(row, c.col);
        // Entering comes before the text is replaced, so the cycle sees the cell's old text first,
        // in the order a real edit has.
        w.cycle.fg3_EnterCell();
        w.grid.setText(row, c.col, QString::fromUtf8(c.cell));
        // No change event runs in this test, so the flag it would have set is written directly.
        w.state.pending.celldirty = c.dirty;
        w.state.selection.chosen.rowkind = c.col == ColCode ? RowKind::Subfield : RowKind::Field;
        // Counted after the added row went in, so that the difference is only what the commit
        // removes.
        const int rows = w.grid.rows();
        w.cycle.commitgridcell();
        EXPECT_EQ(w.engine.commits, c.commits) << c.name;
        EXPECT_EQ(w.grid.rows(), rows - c.rowsGone) << c.name;
        // The cell can be read only while its row exists. The missing braces are fine here,
        // because Google Test's macros are built to stand in an if and else without taking over
        // the else.
        if (!c.rowsGone)
            EXPECT_EQ(w.grid.text(row, c.col), QString::fromUtf8(c.after)) << c.name;
        else
            EXPECT_EQ(w.state.selection.chosen.cursorrow, row - 1)
                << c.name << ": the cursor row moves up from the last row";
        EXPECT_FALSE(c.addedField && w.state.pending.add.waits) << c.name;
        EXPECT_FALSE(w.surface.specialTools) << c.name;
    }
}

TEST(GridCellCycle, ClickShowsTheRowAndDoubleClickFoldsSubfields)
{
    GridWorld w = bookWorld();
    const int f200 = w.rowOf(QStringLiteral("200"));
    const int b200 = w.rowOf(QStringLiteral("200"), QStringLiteral("|b"));
    // On a subfield row the boxes combine two rows: the tag comes from the field above and is
    // locked, while the code and content are the subfield's own. The content box shows 专著 without
    // the |b.
    w.surface.setCurrentCell(b200, ColContent);
    w.cycle.fg3_Click();
    EXPECT_EQ(w.state.selection.chosen.rowkind, RowKind::Subfield);
    EXPECT_EQ(w.surface.boxes.tag, QStringLiteral("200"));
    EXPECT_FALSE(w.surface.boxes.tagEnabled);
    EXPECT_EQ(w.surface.boxes.code, QStringLiteral("|b"));
    EXPECT_EQ(w.surface.boxes.codeLabel, QStringLiteral("子字段"));
    EXPECT_EQ(w.surface.boxes.content, QStringLiteral("专著"));
    // Row 1 stands for the whole record and has neither tag nor content of its own, so both boxes
    // are locked.
    w.surface.setCurrentCell(1, ColContent);
    w.cycle.fg3_Click();
    EXPECT_FALSE(w.surface.boxes.tagEnabled);
    EXPECT_FALSE(w.surface.boxes.contentEnabled);

    w.surface.setCurrentCell(f200, ColContent);
    w.cycle.fg3_Click();
    // The starting state is read, not assumed, since the test is about the double-click reversing
    // it. Both subfield rows must change together.
    const bool hidden = w.grid.isRowHidden(f200 + 1);
    w.cycle.fg3_DblClick();
    EXPECT_NE(w.grid.isRowHidden(f200 + 1), hidden);
    EXPECT_EQ(w.grid.isRowHidden(f200 + 2), w.grid.isRowHidden(f200 + 1));
    // With spansubfields off a double-click must leave the rows alone. Had it toggled them again,
    // the row would be back at its starting state and the last check would fail.
    w.state.layout.spansubfields = false;
    w.cycle.fg3_DblClick();
    EXPECT_NE(w.grid.isRowHidden(f200 + 1), hidden);
}

TEST(ContextMenuStates, ByRowKindTagAndFormat)
{
    // Packs one item's changes into a short text: E or e for enabled or not, V or v for visible or
    // not, and no letter where the optional is unset. An item that is only enabled gives E, one
    // hidden and disabled gives ev.
    auto state = [](const MenuRow& row, const char* item) {
        QString text;
        // The search does not stop at the first match, because the list may name an item more than
        // once and is meant to be applied in order.
        for (const MenuItemState& s : popmodifystates(row))
            if (s.item == QLatin1String(item))
                text = (s.enabled ? (*s.enabled ? "E" : "e") : "")
                       + QString(s.visible ? (*s.visible ? "V" : "v") : "");
        return text; // the last change wins; "" when the item keeps its state
    };
    struct Case
    {
        const char* name;
        // The second and third values depend on the row kind. A subfield row gives its code and
        // then its field's tag; a field row gives its tag and leaves the third empty. Format,
        // control number, row number and the mark for a field without subfields follow.
        MenuRow row;
        const char* item;
        const char* expected;
    };
    // The leader is known by tag and row together: a 000 in row 2 cannot be deleted, one in row 5
    // can. The report item needs a field row and a control number starting with MRV in capitals,
    // so CAL 0123 and mrv 0123 both leave it hidden.
    const Case cases[] = {
        {"MARC 21 700 $e offers the vocabulary",
         {RowKind::Subfield, "|e", "700", "usmarc"},
         "pop_controlledvol",
         "EV"},
        {"MARC 21 100 $e offers it", {RowKind::Subfield, "|e", "100", "usmarc"}, "pop_controlledvol", "EV"},
        {"MARC 21 700 $a does not", {RowKind::Subfield, "|a", "700", "usmarc"}, "pop_controlledvol", "ev"},
        {"MARC 21 336 $a does", {RowKind::Subfield, "|a", "336", "usmarc"}, "pop_controlledvol", "EV"},
        {"CNMARC hides the vocabulary", {RowKind::Subfield, "|e", "700", "cnmarc"}, "pop_controlledvol", "ev"},
        {"CNMARC hides RDA on subfields", {RowKind::Subfield, "|a", "200", "cnmarc"}, "pop_RDAtoolkit", "ev"},
        {"CNMARC hides MARC 21 help", {RowKind::Field, "200", "", "cnmarc"}, "pop_HelpMarc", "ev"},
        {"CNMARC hides RDA on fields", {RowKind::Field, "200", "", "cnmarc"}, "pop_RDAtoolkit", "ev"},
        {"MARC 21 help on a field", {RowKind::Field, "245", "", "usmarc"}, "pop_HelpMarc", "EV"},
        {"no RDA for the leader", {RowKind::Field, "000", "", "usmarc", "", 2}, "pop_RDAtoolkit", "ev"},
        {"the leader row cannot be deleted", {RowKind::Field, "000", "", "usmarc", "", 2}, "pop_delete", "e"},
        {"nor gets a field added", {RowKind::Field, "000", "", "usmarc", "", 2}, "pop_addzd", "e"},
        {"a later 000 can be deleted", {RowKind::Field, "000", "", "usmarc", "", 5}, "pop_delete", "E"},
        {"report needs a control number", {RowKind::Field, "200", "", "cnmarc"}, "pop_ReportRecord", "ev"},
        {"a local number is no union record",
         {RowKind::Field, "200", "", "cnmarc", "CAL 0123"},
         "pop_ReportRecord",
         "ev"},
        {"report on a union record", {RowKind::Field, "200", "", "cnmarc", "MRV 0123"}, "pop_ReportRecord", "EV"},
        {"and on an MRVB one", {RowKind::Field, "200", "", "cnmarc", "MRVB0123"}, "pop_ReportRecord", "EV"},
        {"the prefix in lower case is not",
         {RowKind::Field, "200", "", "cnmarc", "mrv 0123"},
         "pop_ReportRecord",
         "ev"},
        {"no subfield for a control field",
         {RowKind::Field, "001", "", "cnmarc", "", 3, true},
         "pop_addsubzd",
         "e"},
        {"subfield for a data field", {RowKind::Field, "200", "", "cnmarc"}, "pop_addsubzd", "E"},
        {"no report on a subfield",
         {RowKind::Subfield, "|a", "200", "cnmarc", "MRV 0123"},
         "pop_ReportRecord",
         "ev"},
        {"the record row hides edit", {RowKind::Record, "", "", "cnmarc"}, "pop_edit", "v"},
        {"the record row adds fields", {RowKind::Record, "", "", "cnmarc"}, "pop_addzd", "E"},
        {"cut is never changed", {RowKind::Field, "200", "", "cnmarc"}, "pop_cut", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(state(c.row, c.item), QLatin1String(c.expected)) << c.name;
    EXPECT_TRUE(popmodifystates({RowKind::None}).isEmpty());
    // The menu opens only when both flags are true and the column is the caption. Each of the
    // three refusals below changes just one of these conditions.
    EXPECT_TRUE(popmodifyopens(true, ColCaption, true));
    EXPECT_FALSE(popmodifyopens(true, ColContent, true));
    EXPECT_FALSE(popmodifyopens(true, ColCaption, false));
    EXPECT_FALSE(popmodifyopens(false, ColCaption, true));
}

TEST(LibraryTip, NamesTheLibraryOfA920Code)
{
    GridWorld w({{"001", "", "1"}, {"920", "  ", "|aCAL01|b1"}});
    // The name ends in .mdb, but the fixture writes an SQLite file under it, so the lookup must
    // not choose its driver by the extension.
    const QString file = w.dir.path() + QStringLiteral("/mervodata.mdb");
    {
        // The connection and the query live in a block of their own. Qt wants every object using a
        // connection gone before removeDatabase is called on its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tipfixture"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE libcode (numcode TEXT, libname TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO libcode VALUES ('CAL01', '第一图书馆')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tipfixture"));
    LibraryTip tip(file);
    // The cycle is given the address of a local object, so it must not delete it, and the tip has
    // to stay alive as long as the mouse moves below use it.
    w.cycle.setLibraryTip(&tip);
    const int a920 = w.rowOf(QStringLiteral("920"), QStringLiteral("|a"));
    w.surface.setCurrentCell(a920, ColContent);
    // The click comes first to put the 920 $a row into the selection; the mouse move then looks up
    // the cell's code and sets the tip.
    w.cycle.fg3_Click();
    w.cycle.fg3_MouseMove();
    EXPECT_EQ(w.surface.toolTip, QStringLiteral("第一图书馆"));
    w.grid.setText(a920, ColContent, QStringLiteral("NONE"));
    // No new click is made: the move reads the cell's text again. A code without a library has to
    // empty the tip, or 第一图书馆 would go on showing for the wrong code.
    w.cycle.fg3_MouseMove();
    EXPECT_EQ(w.surface.toolTip, QString());
    w.surface.setCurrentCell(a920 + 1, ColContent);
    w.cycle.fg3_Click();
    w.cycle.fg3_MouseMove();
    EXPECT_EQ(w.surface.toolTip, QString()) << "not a 920 $a row";
    // A database file that does not exist gives an empty name, the same answer as an unknown code,
    // so the tip needs no special case for it.
    EXPECT_EQ(LibraryTip(w.dir.path() + QStringLiteral("/missing.mdb")).libraryname(QStringLiteral("CAL01")),
              QString());
}

} // namespace

namespace {

// Leaving a cell whose commit is refused: with no editor left open to correct it in,
// the row shows the record again; a change still waiting keeps its mark when its
// cell opens again, so that it is never shown without being committed or given up.
TEST(CommitGridCell, ARefusedCellShowsTheRecordOnceNoEditorHoldsIt)
{
    // The 200's content cell typed into, the cell showing the editor's text.
    const auto typed = [](GridWorld& w, const QString& text) {
        const int row = w.rowOf(QStringLiteral("200"));
        // EXPECT and not ASSERT, because the lambda returns a row: a failing ASSERT leaves with a
        // bare return, which does not compile in a function that returns a value.
        EXPECT_TRUE(w.open(row, ColContent));
        w.surface.setEditorText(text);
        w.cycle.fg3_ChangeEdit();
        // ChangeEdit works on the editor's text, so the cell is given the same text here. Without
        // it the later checks could not tell a restored cell from one that was never altered.
        w.grid.setText(row, ColContent, text);
        return row;
    };
    for (const bool editorOpen : {false, true}) {
        GridWorld w = bookWorld();
        const int f200 = typed(w, QStringLiteral("无符号"));
        // The after-edit step ends the edit properly, so at the commit no editor holds the typed
        // text any more and the cell must fall back to the record.
        if (!editorOpen) {
            w.surface.closeEditor();
            w.cycle.fg3_AfterEdit();
        }
        // The refusal comes from this switch alone and not from the text, so both rounds are
        // refused in the same way.
        w.engine.answer = false;
        w.cycle.commitgridcell();
        EXPECT_EQ(w.engine.commits, 1);
        if (editorOpen) {
            EXPECT_EQ(w.grid.text(f200, ColContent), QStringLiteral("无符号")) << "the open editor keeps it";
            EXPECT_EQ(w.cycle.mark(f200, ColContent), 1);
            continue;
        }
        // Text, mark and pending flag go back together. A mark left on the restored text would
        // cause another commit of something the user no longer sees.
        EXPECT_EQ(w.grid.text(f200, ColContent), QStringLiteral("|a书名|b专著"));
        EXPECT_EQ(w.cycle.mark(f200, ColContent), 0);
        EXPECT_EQ(w.state.pending.celldirty, 0);
    }

    // The refusal's message takes the focus from the grid: its lost focus, or the leave
    // of the cell it causes, starts no second commit that would give the text up.
    for (const bool fromMove : {false, true}) {
        GridWorld w = bookWorld();
        const int row = typed(w, QStringLiteral("无符号"));
        w.surface.closeEditor();
        w.cycle.fg3_AfterEdit();
        w.engine.answer = false;
        // Runs inside the commit, at the point where the user would be asked, and so calls the
        // cycle again before the first commit has returned. The count must still be 1 afterwards.
        w.engine.whileAsking = [&w] { w.cycle.fg3_LostFocus(); };
        if (fromMove)
            EXPECT_TRUE(w.cycle.fg3_BeforeRowColChange(row, ColContent, row + 1, ColContent));
        else
            w.cycle.commitgridcell();
        EXPECT_EQ(w.engine.commits, 1) << fromMove;
        EXPECT_EQ(w.grid.text(row, ColContent),
                  fromMove ? QStringLiteral("无符号") : QStringLiteral("|a书名|b专著"))
            << "a refused move keeps the text in the editor it opens again";
    }

    GridWorld waiting = bookWorld();
    const int f200 = typed(waiting, QStringLiteral("|a新"));
    // A command closed the editor without its after-edit: the selection stays grey.
    waiting.surface.closeEditor();
    // False lets the cell open. Opening normally starts a fresh comparison, but here the typed |a新
    // has not been committed, so both the mark and the pending flag have to survive.
    EXPECT_FALSE(waiting.cycle.fg3_BeforeEdit(f200, ColContent));
    EXPECT_EQ(waiting.cycle.mark(f200, ColContent), 1);
    EXPECT_EQ(waiting.state.pending.celldirty, 1);
}

} // namespace
