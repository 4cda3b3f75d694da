// The engine's commits of a grid row on a shown record: content, indicator,
// tag and subfield-code cells with their refusals, new and retagged fields,
// new and changed subfield codes, the pending edit before a command, and the
// authority-linked headings. Record, tree and grid must agree after each step.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "RecordInvariant.h"
#include "aids/CatalogAids.h"
#include "aids/PinyinEditor.h"
#include "editor/ContentBox.h"
#include "editor/EditorTexts.h"
#include "editor/EnginePinyinEditor.h"
#include "editing/NewIndicators.h"
#include "editing/WaitingRow.h"

#include <algorithm>

#include <QRandomGenerator>

using namespace editor;
using editortest::FieldSpec;
using platform::TreeNode;

namespace {

// Initialising this namespace-scope pointer registers the environment while the program starts, as
// googletest needs it registered before RUN_ALL_TESTS. googletest owns the object from then on, so
// nothing here deletes it, and the name exists only to hold the call.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The cases lean on what is defined here and on what is left out. 200 and its |a are
// non-repeatable, so a second one is refused; 123 and |q have no section, so they are refused as
// unknown. 701 and 702 carry guifan_attr and 606 does not, which decides how a link is treated.
// 801 and 802 write the same flag in different case on purpose. Changing a section here can change
// the expected record of a case far below.
const QString kConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\001]\ncaption=记录标识号\nnosubfieldflag=True\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\100]\ncaption=通用处理数据\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\ncaption=题名\nrepeat=NR\nindicator1=0,1\nindicator2=UN\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\member]\n|a=\n|b=\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|a]\ncaption=正题名\nrepeat=NR\nnecessary=M\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|b]\ncaption=资料类型\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|c]\ncaption=另一题名\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|A1]\ncaption=正题名拼音\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\606]\ncaption=主题\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\606\\member]\n|a=\n|x=\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\606\\|a]\ncaption=款目\nnecessary=M\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\606\\|3]\ncaption=规范号\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\ncaption=个人名称\nguifan_attr=name\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701\\|a]\ncaption=名称\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701\\|3]\ncaption=规范号\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\702]\ncaption=次要责任\ncncaption=Второстепенный\n"
    "guifan_attr=name\nrepeat=R\nRusupdate=True\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\702\\|a]\ncaption=名称\ncncaption=Имя\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\801]\ncaption=记录来源\nrepeat=R\nnosubfieldflag=true\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\802]\ncaption=中心\nrepeat=R\nnosubfieldflag=True\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\920]\ncaption=馆藏\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\920\\member]\n|a=\n|z=\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\920\\|a]\ncaption=馆代码\nnecessary=M\n"
    "[QuillcatClient\\institution]\nname=ABC\n");

// What recordText gives for the default CommitWorld: tag, a blank and the content, fields joined
// by ";". Indicators are not part of it, so a test of indicators has to read the field itself. It
// must follow any change to the constructor's field list, or each comparison for "nothing changed"
// fails.
const char* const kBase = "001 012345;099 |aCAL 012345;100 |a20260309;200 |a书名|b专著;"
                          "606 |a历史|3MRV  77;701 |a张三|4著|3MRV  0001|7ba;702 |a李四|4译";

// A window with a known record, and helpers that leave selection, grid, boxes and pending state as
// the cell cycle would before a commit. The usual order is select, then type or typeCell, then
// commit, and finishgridedit after a refusal. The cases build a new world each, so a pending edit
// or a shown message does not reach the next one.
struct CommitWorld : editortest::Window
{
    // The order matters as well as the content: Item counts from one, so Item(4) in the indicator
    // tests is field 200. Only 701 carries a |3 link among the two name fields; 702 stands for the
    // unlinked one.
    CommitWorld()
        : Window(kConfig, {{"001", "", "012345"},
                           {"099", "  ", "|aCAL 012345"},
                           {"100", "  ", "|a20260309"},
                           {"200", "1 ", "|a书名|b专著"},
                           {"606", "  ", "|a历史|3MRV  77"},
                           {"701", " 0", "|a张三|4著|3MRV  0001|7ba"},
                           {"702", " 0", "|a李四|4译"}})
    {
        state.layout.fullscreen = true;
    }
    // The same settings on a record of the caller's, for cases that need a leader or a linking
    // field. Like the default world it starts in full screen, where cells of the grid are edited;
    // a case for the boxes turns that off itself.
    explicit CommitWorld(std::initializer_list<FieldSpec> fields) : Window(kConfig, fields)
    {
        state.layout.fullscreen = true;
    }
    // "200" a field, "200/1" its second subfield, "" the record row.
    void select(const char* what)
    {
        // The path is cut by position, so tags must have three characters: "200/1" gives left(3)
        // "200" and mid(4) "1", the second child, as children count from zero. Nodes of the tree
        // count from one, and the first is the record's.
        const QString s = QString::fromUtf8(what);
        if (s.isEmpty())
            click(tree.nodeAt(1));
        else
            click(s.size() > 3 ? fieldNode(s.left(3))->child(s.mid(4).toInt()) : fieldNode(s));
    }
    // The in-place editor opened on a cell of the cursor row and text typed into the
    // cell, which the commit is handed as the cell cycle hands it.
    void typeCell(int row, int col, const QString& text)
    {
        // The cell's old text must be read as the entry text before setText overwrites it; the
        // other way round, entry text and typed text would be equal and the edit would look like
        // no edit. The mark is needed too: a content cell without it is not committed, as
        // UnmarkedAndUnchangedCells shows.
        state.selection.chosen.cursorrow = row;
        state.selection.chosen.cursorcol = col;
        state.pending.cellentrytext = grid.text(row, col);
        grid.setText(row, col, text);
        engine.boxes.celltext = {row, col, text};
        engine.setEditmark(row, col, 1);
        state.pending.celldirty = 1;
        state.pending.incell = true;
        engine.setrowkind(row);
    }
    // Typing goes to the row of the selection, so select must come first. For a blank row use
    // typeCell with the row blankRow returned, because the selection stays on the node chosen
    // before.
    void type(int col, const QString& text) { typeCell(state.selection.chosen.currentrow, col, text); }
    // A blank row where the add commands put one (field: before the selected field or
    // at the end; subfield: before the selected subfield or after the field's last).
    int blankRow(bool field)
    {
        // A field's subfield rows stand directly below its own. A field on row 9 with two
        // subfields fills rows 9 to 11, so a new subfield goes in at 9 + 2 + 1 = 12. On a
        // subfield, or for a new field, the selected row's own number is used and the blank row
        // pushes it down.
        TreeNode* node = state.selection.chosen.currentnode;
        int at = state.selection.chosen.currentrow;
        if (TreeNavigator::nodeKind(node) == RowKind::Record)
            at = grid.rows();
        else if (!field && TreeNavigator::nodeKind(node) == RowKind::Field)
            at += node->childCount() + 1;
        // The row gets seven empty texts and no row data. That lack of data is how randomEdit
        // later tells a row still waiting from one that belongs to a field or subfield.
        grid.addRow({QString(), QString(), QString(), QString(), QString(), QString(), QString()}, at);
        // These three values make the commit treat the row as an add: that one waits, whether it
        // is a field's or a subfield's, and where its row stands.
        state.pending.add.waits = true;
        state.pending.add.forfield = field;
        state.pending.add.row = at;
        return at;
    }
    // The cell left: the commit is handed the cursor's cell as it stands, as the cell
    // cycle hands it.
    // The chosen field's tag typed as the layout takes it (its cell, or the tag box
    // beside the boxes the row shows) and committed.
    bool retag(TreeNode* node, const QString& tag, bool interactive)
    {
        if (state.layout.fullscreen) {
            type(ColTag, tag);
            return commit(interactive);
        }
        // Outside full screen a commit reads the boxes, so they are first filled with what the
        // node shows. Then only the tag differs from the record, and the mark "1" says that it was
        // typed; "0" would mean that nothing was.
        const editing::BoxPanel shown = nav.nodeBoxes(node, engine);
        engine.boxes.tagbox = tag;
        engine.boxes.tagboxmark = QStringLiteral("1");
        engine.boxes.indicatorbox = shown.code;
        engine.boxes.contentbox = shown.content;
        bool asked = interactive;
        return engine.committag(false, asked);
    }
    bool commit(bool interactive = true)
    {
        // The text is read from the grid at this moment, not remembered from typeCell. A case can
        // therefore change the cell after typing, as EndsOfTheEdit does when it clears a code, and
        // the commit sees the later text. The first argument true stands for the cell's text; with
        // false the open editor's text is taken.
        const int row = state.selection.chosen.cursorrow;
        const int col = state.selection.chosen.cursorcol;
        engine.boxes.celltext = {row, col, grid.text(row, col)};
        bool asked = interactive;
        return engine.commitgridrow(true, asked);
    }
    QString content(const QString& tag)
    {
        // Gives the first field with the tag. Where a case makes a second 606 or 702, only
        // recordText shows both. The text "(none)" keeps a field that is absent apart from one
        // that is there with empty content.
        for (const FieldPtr& f : state.editrecord->fields())
            if (f->id() == tag)
                return f->content();
        return QStringLiteral("(none)");
    }
    // Empty when record, grid and tree agree, otherwise a text telling the difference. Tests
    // compare it with an empty string so that a failure prints what went apart.
    QString invariant() { return editortest::recordInvariant(settings, state, grid, tree); }
};

// A message of a case: its text, or the number of one of the program's texts.
QString expectedMessage(const char* message)
{
    // "2206" has four characters and starts with a digit, so it is looked up as text number 2206.
    // Other texts, the empty one included, are returned unchanged. A literal message of exactly
    // four characters that starts with a digit cannot be written in a case.
    const QString text = QString::fromUtf8(message);
    return text.size() == 4 && text.at(0).isDigit() ? editorString(text.toInt()) : text;
}

// Each row of the table is a text typed over one cell of the default record. Refused cases list
// the old content, so a commit that returns false but has already changed the record fails as
// well.
TEST(CommitGridRow, ContentCells)
{
    struct Case
    {
        const char* name;
        const char* select;
        const char* typed;
        bool ok;
        const char* tag;
        const char* content;
        const char* message;
    };
    // The linked cases show which part of a 701 with |3 can be edited. "|a王五|4编|3MRV  0001" is
    // stored as "|a张三|4编|3MRV  0001|7ba": the heading stays, the relator is taken over and the |7
    // left out in typing comes back. The unlinked 702 works the other way: a |3 and |7 typed into
    // it are dropped.
    const Case cases[] = {
        {"field text split and stored, data with its trailing blanks", "200", "|a新书 |b专著", true, "200",
         "|a新书 |b专著", ""},
        {"a data field needs a delimiter", "200", "新书", false, "200", "|a书名|b专著", "请输入|符"},
        // Only blanks may stand before the first delimiter: a tab there would become the
        // field's first subfield code.
        {"a tab before the delimiter is refused", "200", "\t|a新书", false, "200", "|a书名|b专著", "请输入|符"},
        {"a control field takes plain text", "001", "99999", true, "001", "99999", ""},
        {"typed back to its old text", "200", "|a书名|b专著", true, "200", "|a书名|b专著", ""},
        {"an unsplittable text keeps the old one", "200", "|a书|", false, "200", "|a书名|b专著",
         "字段内容有误，无法识别子字段"},
        {"subfield's leading blanks dropped", "200/0", "  新 ", true, "200", "|a新 |b专著", ""},
        {"a delimiter typed into a subfield starts one", "200/1", "专著|c另", true, "200", "|a书名|b专著|c另", ""},
        {"linked heading subfield undone", "701/0", "王五", true, "701", "|a张三|4著|3MRV  0001|7ba", ""},
        {"linked relator subfield committed", "701/1", "编", true, "701", "|a张三|4编|3MRV  0001|7ba", ""},
        {"linked field keeps its heading", "701", "|a王五|4编|3MRV  0001", true, "701",
         "|a张三|4编|3MRV  0001|7ba", ""},
        {"linked field with only its heading changed", "701", "|a王五|4著|3MRV  0001", true, "701",
         "|a张三|4著|3MRV  0001|7ba", ""},
        {"unlinked field loses a typed link", "702", "|a李四|4译|3MRV  9|7ba", true, "702", "|a李四|4译", ""},
    };
    for (const Case& c : cases) {
        CommitWorld w;
        w.select(c.select);
        const TreeNode* selected = w.state.selection.chosen.currentnode;
        // Read before the commit, which may rebuild the nodes of the field. On a field's row it is
        // -1 and the cursor check below is skipped.
        const int place = TreeNavigator::nodeKind(selected) == RowKind::Subfield ? selected->row() : -1;
        w.type(ColContent, QString::fromUtf8(c.typed));
        EXPECT_EQ(w.commit(), c.ok) << c.name;
        // The subfield at place 0 stands one row below its field, hence the + 1. The field's row
        // is looked up again after the commit rather than taken from before it.
        if (c.ok && place >= 0) {
            EXPECT_EQ(w.state.selection.chosen.cursorrow,
                      w.rowOf(w.fieldNode(QString::fromUtf8(c.tag))) + place + 1)
                << c.name << ": the cursor stays on the edited subfield's place";
        }
        EXPECT_EQ(w.content(QString::fromUtf8(c.tag)), QString::fromUtf8(c.content)) << c.name;
        EXPECT_EQ(w.messages.texts().join(QLatin1Char('/')), QString::fromUtf8(c.message)) << c.name;
        if (c.ok) {
            // Checked for accepted edits only. After a refusal the edit is still pending and the
            // cell may show the refused text, so the invariant is read only once finishgridedit
            // has settled it.
            EXPECT_EQ(w.state.pending.celldirty, 0) << c.name;
        }
        w.engine.finishgridedit(); // a refused edit is shown as before
        EXPECT_EQ(w.invariant(), QString()) << c.name;
    }
}

// A linking field's subfield holds an embedded field's text, kept as typed; its own
// "|" needs a code after it as a top-level one does, or the file would hold a
// delimiter without a code that no reader can tell from data. The grid's cell and
// the content box refuse it alike, and the record keeps its data.
TEST(CommitGridRow, AnEmbeddedFieldsDelimiterNeedsItsCode)
{
    struct Case
    {
        const char* typed;
        const char* content; // nullptr: refused, the data from before kept
    };
    // The stored text is "|1" followed by what was typed, so "2001 |a A" becomes "|12001 |a A".
    // The two refused texts each hold a "|" with no code of its own: one ends with it, the other
    // has "||", where the next delimiter stands in the code's place.
    const Case cases[] = {
        {"|aA|bB", "|1|aA|bB"},
        {"2001 |a A", "|12001 |a A"},
        {"|aA|bB|", nullptr},
        {"2001|aA||17001|aB", nullptr},
    };
    const QString before = QStringLiteral("|12001|aCien anos de soledad");
    for (const Case& c : cases) {
        // Both ways of entering the text run on each case with the same expectations, so a rule
        // applied in only one of them fails.
        for (const bool box : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (box ? " in the content box" : " in the grid"));
            CommitWorld w(
                {{"001", "", "012345"}, {"200", "1 ", "|a书名"}, {"454", " 0", "|12001|aCien anos de soledad"}});
            // The |1 subfield is the one node for the whole embedded text; an |a inside it does
            // not get a node of its own. Typing into this row therefore replaces all of
            // "2001|aCien anos de soledad".
            w.click(w.fieldNode(QStringLiteral("454"))->child(0));
            const QString typed = QString::fromUtf8(c.typed);
            bool committed = false;
            if (box) {
                // The node is clicked in full screen and the layout switched only afterwards; the
                // content box then works on the selection already made.
                w.state.layout.fullscreen = false;
                ContentBox content{w.ctx, w.engine, w.nav, w.views};
                content.tagbox = QStringLiteral("454");
                // With a subfield selected, this box holds the subfield's code instead of
                // indicators.
                content.indicatorbox = QStringLiteral("|1");
                content.text = typed;
                content.mark = QStringLiteral("1");
                const ContentBox::Outcome outcome = content.enter();
                committed = outcome.committed;
                // The focus goes back into the box exactly when the text was refused, so that the
                // user can correct it.
                EXPECT_EQ(outcome.focusBack, !c.content);
            } else {
                w.type(ColContent, typed);
                committed = w.commit();
                w.engine.finishgridedit();
            }
            EXPECT_EQ(committed, c.content != nullptr);
            EXPECT_EQ(w.content(QStringLiteral("454")), c.content ? QString::fromUtf8(c.content) : before);
            EXPECT_EQ(w.messages.texts(),
                      c.content ? QStringList() : QStringList{QStringLiteral("字段内容有误，无法识别子字段")});
            EXPECT_EQ(w.invariant(), QString());
        }
    }
}

// Two ways in which a content cell leads to no change: in the first world the commit returns false
// because the cell lacks its mark, in the second it returns true because the typed text equals the
// stored one.
TEST(CommitGridRow, UnmarkedAndUnchangedCells)
{
    CommitWorld w;
    w.select("200");
    w.type(ColContent, QStringLiteral("|a新"));
    // The edit mark is kept as the cell's data, so clearing that data takes back the mark typeCell
    // has set while the typed text stays in the cell.
    w.grid.setCellData(w.state.selection.chosen.cursorrow, ColContent, QVariant());
    EXPECT_FALSE(w.commit()) << "an unmarked content cell is not committed";
    EXPECT_EQ(w.content(QStringLiteral("200")), QStringLiteral("|a书名|b专著"));

    CommitWorld u;
    u.select("200");
    u.type(ColContent, QStringLiteral("|a书名|b专著"));
    EXPECT_TRUE(u.commit());
    // An unchanged text must not turn the row's status to "update", or the field would count as
    // edited although the record is the same.
    EXPECT_NE(u.grid.text(u.state.selection.chosen.currentrow, ColStatus), QStringLiteral("update"));
    EXPECT_EQ(recordText(u), QString::fromUtf8(kBase));
}

// The grid shows a blank indicator as "_" and the record stores a blank, so "0_" typed is "0 "
// stored. Settings allow 0 and 1 as the first indicator of 200, which is why "5_" is refused with
// one message.
TEST(CommitGridRow, IndicatorCells)
{
    struct Case
    {
        const char* typed;
        bool ok;
        const char* stored;
        int messages;
    };
    const Case cases[] = {
        {"0_", true, "0 ", 0},
        {"1_", true, "1 ", 0}, // "_" for the stored blank: nothing to commit
        {"5_", false, "1 ", 1},
    };
    for (const Case& c : cases) {
        CommitWorld w;
        w.select("200");
        w.type(ColIndicators, QString::fromUtf8(c.typed));
        EXPECT_EQ(w.commit(), c.ok) << c.typed;
        // Item counts from one: 001, 099, 100 and then 200. The field is read directly because
        // recordText leaves indicators out.
        EXPECT_EQ(w.state.editrecord->Item(4)->indicator(), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(w.messages.shown.size(), c.messages) << c.typed;
        w.engine.finishgridedit();
        EXPECT_EQ(w.invariant(), QString()) << c.typed;
    }
}

// A tag typed into a blank row becomes a field, and the expected records also show where it lands.
// The blank row stands before 702, yet the new 606 goes behind the old 606 and the 920 to the end:
// the record decides the place, not the row.
TEST(CommitTag, NewFields)
{
    struct Case
    {
        const char* name;
        const char* select;
        const char* tag;
        bool ok;
        const char* record;
        const char* message;
    };
    const QString base = QString::fromUtf8(kBase);
    // New fields get the subfields marked necessary=M, so 606 receives |a but not |3. A new 099
    // counts as settled: the commit returns true with a message and no field. A repeated 200 or an
    // unknown 123 returns false. A null tag means that nothing is typed at all.
    const Case cases[] = {
        {"inserted with its mandatory subfields", "702", "606", true,
         "001 012345;099 |aCAL 012345;100 |a20260309;200 |a书名|b专著;606 |a历史|3MRV  77;606 |a;"
         "701 |a张三|4著|3MRV  0001|7ba;702 |a李四|4译",
         ""},
        {"920 with the own library code", "702", "920", true,
         "001 012345;099 |aCAL 012345;100 |a20260309;200 |a书名|b专著;606 |a历史|3MRV  77;"
         "701 |a张三|4著|3MRV  0001|7ba;702 |a李四|4译;920 |aABC|z1",
         ""},
        {"with the record row selected: no subfields", "", "606", true,
         "001 012345;099 |aCAL 012345;100 |a20260309;200 |a书名|b专著;606 |a历史|3MRV  77;606 ;"
         "701 |a张三|4著|3MRV  0001|7ba;702 |a李四|4译",
         ""},
        {"099 is never added", "702", "099", true, kBase, "不可添加099字段!"},
        {"a second non-repeatable field", "702", "200", false, kBase, "2206"},
        {"a tag without settings", "702", "123", false, kBase, "2203"},
        {"an untouched blank row goes", "702", nullptr, true, kBase, ""},
    };
    for (const Case& c : cases) {
        CommitWorld w;
        w.select(c.select);
        const int row = w.blankRow(true);
        // Set by hand because the case without a tag never calls typeCell, which would otherwise
        // put the cursor on the blank row. Without this the commit would look at whatever cell the
        // cursor was on before.
        w.state.selection.chosen.cursorrow = row;
        w.state.selection.chosen.cursorcol = ColTag;
        if (c.tag)
            w.typeCell(row, ColTag, QString::fromUtf8(c.tag));
        EXPECT_EQ(w.commit(), c.ok) << c.name;
        EXPECT_EQ(recordText(w), QString::fromUtf8(c.record)) << c.name;
        EXPECT_EQ(w.messages.texts().join(QLatin1Char('/')), expectedMessage(c.message)) << c.name;
        // After a refusal the blank row is still in the grid and has no counterpart in the record,
        // so the invariant can be asked only of accepted cases.
        if (c.ok) {
            EXPECT_EQ(w.invariant(), QString()) << c.name;
        }
    }
    CommitWorld w;
    w.select("702");
    w.typeCell(w.blankRow(true), ColTag, QStringLiteral("920"));
    // The name is emptied after the tag was typed and before the commit, so the commit has to read
    // it at that moment. The 920 is still added, with an empty |a in place of "ABC" and the same
    // |z1, and the message tells the user.
    w.settings.writeSetting(platform::kClientKey, QStringLiteral("institution"), QStringLiteral("name"),
                            QString());
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("没找到馆代码")});
    EXPECT_EQ(w.content(QStringLiteral("920")), QStringLiteral("|a|z1"));
    EXPECT_EQ(w.invariant(), QString());
}

TEST(CommitTag, ANewFieldsIndicatorsAreTheOneRuleOfBothWindows)
{
    struct Case
    {
        const char* tag;
        const char* indicators;
    };
    // A field defined without subfields gets none, however its flag is written.
    const Case cases[] = {{"606", "  "}, {"801", ""}, {"802", ""}};
    for (const Case& c : cases) {
        CommitWorld w;
        w.select("702");
        const int row = w.blankRow(true);
        w.state.selection.chosen.cursorrow = row;
        w.state.selection.chosen.cursorcol = ColTag;
        const QString tag = QString::fromLatin1(c.tag);
        w.typeCell(row, ColTag, tag);
        EXPECT_TRUE(w.commit()) << c.tag;
        const QList<FieldPtr>& fields = w.state.editrecord->fields();
        // Searched from the back, because a new field is placed behind those of its tag. From the
        // front the search for 606 would find the record's old one and check the wrong indicators.
        const auto added = std::find_if(fields.rbegin(), fields.rend(),
                                        [&](const FieldPtr& f) { return f->id() == tag; });
        // Fatal, since the next lines dereference the iterator; on rend() that would be undefined
        // behaviour.
        ASSERT_NE(added, fields.rend()) << c.tag;
        EXPECT_EQ((*added)->indicator(), QString::fromLatin1(c.indicators)) << c.tag;
        // The literal above pins the value, and this comparison ties the commit to
        // newfieldindicators. If one of them changes its rule without the other, one of the two
        // checks fails.
        EXPECT_EQ((*added)->indicator(),
                  editing::newfieldindicators(w.settings, QStringLiteral("cnmarc"), tag, QString()))
            << c.tag;
    }
}

TEST(CommitTag, Retag)
{
    struct Case
    {
        const char* name;
        const char* select;
        const char* tag;
        long langgroup;
        const char* record;
        const char* caption;
        const char* subcaption;
    };
    // The retagged field goes where the record document places a field of its tag:
    // behind the fields of that tag or its block.
    const Case cases[] = {
        {"controlled to controlled keeps the stored text", "701", "702", 0,
         "001 012345;099 |aCAL 012345;100 |a20260309;200 |a书名|b专著;606 |a历史|3MRV  77;"
         "702 |a李四|4译;702 |a张三|4著|3MRV  0001|7ba",
         "次要责任", "名称"},
        {"a link from before the control goes", "606", "701", 0,
         "001 012345;099 |aCAL 012345;100 |a20260309;200 |a书名|b专著;"
         "701 |a张三|4著|3MRV  0001|7ba;702 |a李四|4译;701 |a历史",
         "个人名称", "名称"},
        {"Russian captions only where flagged", "701", "702", 3,
         "001 012345;099 |aCAL 012345;100 |a20260309;200 |a书名|b专著;606 |a历史|3MRV  77;"
         "702 |a李四|4译;702 |a张三|4著|3MRV  0001|7ba",
         "Второстепенный", ""},
    };
    // The grid and the boxes start a retag through different calls and must end with the same
    // record, selection and captions.
    for (const bool fullscreen : {true, false}) {
        for (const Case& c : cases) {
            CommitWorld w;
            w.state.layout.fullscreen = fullscreen;
            w.state.kind.langgroup = c.langgroup;
            w.select(c.select);
            const QString tag = QString::fromUtf8(c.tag);
            if (fullscreen) {
                w.type(ColTag, tag);
            } else {
                TreeNode* node = w.state.selection.chosen.currentnode;
                // The click lets the navigator load the node as the window would; nodeBoxes then
                // tells what the boxes show, and these texts are handed back unchanged beside the
                // new tag.
                w.nav.nodeClick(node);
                const editing::BoxPanel shown = w.nav.nodeBoxes(node, w.engine);
                w.engine.boxes.tagbox = tag;
                w.engine.boxes.tagboxmark = QStringLiteral("1");
                w.engine.boxes.indicatorbox = shown.code;
                w.engine.boxes.contentbox = shown.content;
            }
            bool asked = true;
            EXPECT_TRUE(fullscreen ? w.commit() : w.engine.committag(false, asked)) << c.name;
            EXPECT_EQ(recordText(w), QString::fromUtf8(c.record)) << c.name << fullscreen;
            // Read after the commit, because the retag moves the field and the selection has to go
            // with it. The next row, row + 1, is the field's first subfield.
            const int row = w.state.selection.chosen.currentrow; // the retagged field's
            EXPECT_EQ(w.grid.text(row, ColCaption), QString::fromUtf8(c.caption)) << c.name;
            EXPECT_EQ(w.grid.text(row + 1, ColCaption), QString::fromUtf8(c.subcaption)) << c.name;
            EXPECT_EQ(w.invariant(), QString()) << c.name << fullscreen;
        }
    }
}

// A retag moves the field's own node and rows where the record holds the field:
// the same node (a pointer held across the commit stays good), open as it was,
// with the subfield nodes and rows of the subfields the record still holds.
TEST(CommitTag, ARetaggedFieldKeepsItsNodeAndRows)
{
    struct Case
    {
        const char* name;
        const char* select;
        const char* tag;
        bool moves;
        const char* record;
        QStringList kept; // the codes whose subfield nodes stay
    };
    // In the first case 200 leaves its place and ends behind 702, the last field of the 7 block.
    // In the last case 702 becomes 701 and is already the last field, so its row among its
    // siblings stays the same. The link of 606 goes, so of its two nodes only the one for |a
    // remains.
    const Case cases[] = {
        {"a field of subfields to another block",
         "200",
         "701",
         true,
         "001 012345;099 |aCAL 012345;100 |a20260309;606 |a历史|3MRV  77;701 |a张三|4著|3MRV  0001|7ba;"
         "702 |a李四|4译;701 |a书名|b专著",
         {"|a", "|b"}},
        {"a heading loses its old link, its name's node stays",
         "606",
         "702",
         true,
         "001 012345;099 |aCAL 012345;100 |a20260309;200 |a书名|b专著;701 |a张三|4著|3MRV  0001|7ba;"
         "702 |a李四|4译;702 |a历史",
         {"|a"}},
        {"a field that stays where it stands",
         "702",
         "701",
         false,
         "001 012345;099 |aCAL 012345;100 |a20260309;200 |a书名|b专著;606 |a历史|3MRV  77;"
         "701 |a张三|4著|3MRV  0001|7ba;701 |a李四|4译",
         {"|a", "|4"}},
    };
    for (const bool fullscreen : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fullscreen ? " (grid)" : " (boxes)"));
            CommitWorld w;
            w.state.layout.fullscreen = fullscreen;
            w.select(c.select);
            TreeNode* node = w.state.selection.chosen.currentnode;
            // Key, place and child pointers are collected before the commit, as they are what the
            // state afterwards is compared with.
            const QString key = node->key();
            const int place = node->row();
            // The field shown open, its subfield rows at a height of their own.
            w.tree.setExpanded(node, true);
            // Keyed by subfield code, which works because no field used here repeats a code. The
            // heights are keyed by node, so a node made anew finds no entry and is expected to
            // have height 0, which shows up as a failure.
            QHash<QString, TreeNode*> subfields;
            QHash<const TreeNode*, int> heights;
            for (int i = 0; i < node->childCount(); ++i) {
                subfields.insert(node->child(i)->tag().toString(), node->child(i));
                // Each row gets a height of its own, 300, 310 and so on. A row that was rebuilt or
                // swapped with its neighbour would then show another value.
                heights.insert(node->child(i), 300 + 10 * i);
                w.grid.setRowHeight(w.rowOf(node->child(i)), 300 + 10 * i);
            }
            const QString tag = QString::fromUtf8(c.tag);
            EXPECT_TRUE(w.retag(node, tag, true));
            EXPECT_EQ(recordText(w), QString::fromUtf8(c.record));
            EXPECT_EQ(w.invariant(), QString());
            editortest::expectViewsAgree(w, c.name);
            EXPECT_EQ(w.tree.find(key), node);
            EXPECT_EQ(w.state.selection.chosen.currentnode, node);
            EXPECT_EQ(node->tag().toString(), tag);
            EXPECT_EQ(node->row() != place, c.moves);
            EXPECT_TRUE(node->expanded());
            EXPECT_EQ(w.grid.text(w.rowOf(node), ColTag), tag);
            QStringList codes;
            for (int i = 0; i < node->childCount(); ++i)
                codes << node->child(i)->tag().toString();
            // Compares the order as well as the set: the codes left must stand as they did before.
            EXPECT_EQ(codes, c.kept);
            for (int i = 0; i < node->childCount(); ++i) {
                TreeNode* child = node->child(i);
                EXPECT_EQ(child, subfields.value(child->tag().toString())) << i;
                EXPECT_EQ(w.grid.rowHeight(w.rowOf(child)), heights.value(child)) << i;
            }
        }
    }
}

// Every field of the record retagged to every tag the settings define, in both
// layouts: a retag the record takes keeps the field's node and the subfield nodes
// whose subfields still stand (with their rows' heights), one it refuses changes
// nothing; the views agree with the record either way.
TEST(CommitTag, EveryRetagKeepsTheNodesOfWhatStands)
{
    const QStringList tags = {QStringLiteral("001"), QStringLiteral("100"), QStringLiteral("200"),
                              QStringLiteral("606"), QStringLiteral("701"), QStringLiteral("702"),
                              QStringLiteral("801"), QStringLiteral("802"), QStringLiteral("920")};
    // Two layouts, five fields and nine tags make 90 retags, each in a world of its own.
    for (const bool fullscreen : {true, false}) {
        for (const char* from : {"099", "200", "606", "701", "702"}) {
            for (const QString& tag : tags) {
                SCOPED_TRACE(std::string(from) + " to " + tag.toStdString()
                             + (fullscreen ? " (grid)" : " (boxes)"));
                CommitWorld w;
                w.state.layout.fullscreen = fullscreen;
                w.select(from);
                TreeNode* node = w.state.selection.chosen.currentnode;
                const QString key = node->key();
                const QString before = recordText(w);
                QHash<QString, TreeNode*> subfields;
                QHash<QString, int> heights;
                // Here the nodes are noted by key and not by code, so the comparison follows one
                // particular node whatever happens to the codes around it.
                for (int i = 0; i < node->childCount(); ++i) {
                    subfields.insert(node->child(i)->key(), node->child(i));
                    heights.insert(node->child(i)->key(), 300 + 10 * i);
                    w.grid.setRowHeight(w.rowOf(node->child(i)), 300 + 10 * i);
                }
                // The result is not checked, because the table mixes tags the record takes with
                // tags it refuses. The record's text tells them apart below.
                w.retag(node, tag, false);
                EXPECT_EQ(w.invariant(), QString());
                // An unchanged text means a refusal, or a tag typed over itself such as 200 to
                // 200. The views have just been checked, and there is no moved node to look at.
                if (recordText(w) == before)
                    continue;
                EXPECT_EQ(w.tree.find(key), node);
                EXPECT_EQ(node->tag().toString(), tag);
                for (int i = 0; i < node->childCount(); ++i) {
                    TreeNode* child = node->child(i);
                    // A node with a new key belongs to a subfield the retag has added, for
                    // instance a necessary one, so there is nothing from before to compare it
                    // with.
                    if (!subfields.contains(child->key()))
                        continue;
                    EXPECT_EQ(child, subfields.value(child->key())) << i;
                    EXPECT_EQ(w.grid.rowHeight(w.rowOf(child)), heights.value(child->key())) << i;
                }
            }
        }
    }
}

TEST(CommitSubfield, Codes)
{
    struct Case
    {
        const char* name;
        const char* select;
        bool blank;
        const char* code;
        bool ok;
        const char* tag;
        const char* content;
        const char* message;
    };
    // A code may be typed without its delimiter: "b" is taken as "|b". A new subfield has no data
    // yet, so "|c" before |b gives "|a书名|c|b专著". The refusal of 099 |a is silent, while the one on
    // the record row tells the user to choose a place.
    const Case cases[] = {
        {"changed code keeps place and data", "200/1", false, "|c", true, "200", "|a书名|c专著", ""},
        {"the same code again", "200/1", false, "|b", true, "200", "|a书名|b专著", ""},
        {"the same code typed bare", "200/1", false, "b", true, "200", "|a书名|b专著", ""},
        {"upper-case code by its settings key", "200/1", false, "|A", true, "200", "|a书名|A专著", ""},
        {"a second non-repeatable code", "200/1", false, "|a", false, "200", "|a书名|b专著", "2207"},
        {"a code without settings", "200/1", false, "|q", false, "200", "|a书名|b专著", "2203"},
        {"new subfield before the selected one", "200/1", true, "|c", true, "200", "|a书名|c|b专著", ""},
        {"new subfield after the field's last", "200", true, "|c", true, "200", "|a书名|b专著|c", ""},
        {"099 $a is never added", "099", true, "|a", false, "099", "|aCAL 012345", ""},
        {"no subfield on the record row", "", true, "|c", false, "200", "|a书名|b专著", "请选择添加子字段的位置"},
    };
    for (const Case& c : cases) {
        CommitWorld w;
        w.select(c.select);
        // A new subfield is typed into a waiting blank row, a changed code into the row already
        // selected.
        const int row = c.blank ? w.blankRow(false) : w.state.selection.chosen.currentrow;
        w.typeCell(row, ColCode, QString::fromUtf8(c.code));
        EXPECT_EQ(w.commit(), c.ok) << c.name;
        EXPECT_EQ(w.content(QString::fromUtf8(c.tag)), QString::fromUtf8(c.content)) << c.name;
        EXPECT_EQ(w.messages.texts().join(QLatin1Char('/')), expectedMessage(c.message)) << c.name;
        // A refused new code leaves its blank row in the grid, so the invariant is skipped there.
        // A refused change of an existing code is checked at once, without finishgridedit, so the
        // commit itself must leave the views in order.
        if (c.ok || !c.blank) {
            EXPECT_EQ(w.invariant(), QString()) << c.name;
        }
        if (c.ok) {
            // Settled: no edit is left for the next cell's commit to take as its own.
            EXPECT_EQ(w.state.pending.celldirty, 0) << c.name;
            EXPECT_EQ(w.engine.editmark(row, ColCode), QStringLiteral("0")) << c.name;
        }
    }
    // The record stores "|A", but the node carries the settings key "|A1", and the caption comes
    // from the section of that name. Code that compares a node's tag with a subfield's code has to
    // allow for this difference.
    CommitWorld w;
    w.select("200/1");
    w.type(ColCode, QStringLiteral("|A"));
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(TreeNavigator::nodeTag(w.fieldNode(QStringLiteral("200"))->child(1)), QStringLiteral("|A1"));
    EXPECT_EQ(w.grid.text(w.rowOf(w.fieldNode(QStringLiteral("200"))->child(1)), ColCaption),
              QStringLiteral("正题名拼音"));
}

TEST(FinishGridEdit, CommitsOrDiscardsThePendingEdit)
{
    // Giving up a refused edit puts the stored "1 " back as "1_" and clears the dirty flag.
    // Without the second step the refused text could be committed again with the next cell.
    CommitWorld refused;
    refused.select("200");
    refused.type(ColIndicators, QStringLiteral("5_"));
    EXPECT_FALSE(refused.commit(false));
    refused.engine.finishgridedit();
    EXPECT_EQ(refused.grid.text(refused.state.selection.chosen.currentrow, ColIndicators), QStringLiteral("1_"));
    EXPECT_EQ(refused.state.pending.celldirty, 0);
    EXPECT_EQ(recordText(refused), QString::fromUtf8(kBase));
    EXPECT_EQ(refused.invariant(), QString());

    CommitWorld pending;
    pending.select("200");
    const int row = pending.state.selection.chosen.currentrow;
    // The cell is given its own text, so the grid alone holds no change. The new text is only in
    // the open editor, and finishgridedit has to take it from there.
    pending.typeCell(row, ColContent, pending.grid.text(row, ColContent));
    pending.engine.boxes.celleditor = QStringLiteral("|a新书");
    pending.engine.boxes.celleditoropen = true;
    pending.engine.finishgridedit();
    EXPECT_EQ(pending.content(QStringLiteral("200")), QStringLiteral("|a新书"));
    EXPECT_EQ(pending.invariant(), QString());

    // Once the editor closed, its text is no edit: the cell's typed text is committed.
    CommitWorld closed;
    closed.select("200");
    const int closedRow = closed.state.selection.chosen.currentrow;
    closed.typeCell(closedRow, ColContent, QStringLiteral("|a新书"));
    closed.engine.boxes.celleditor.clear();
    closed.engine.finishgridedit();
    EXPECT_EQ(closed.content(QStringLiteral("200")), QStringLiteral("|a新书"));
    EXPECT_EQ(closed.invariant(), QString());

    // Outside full screen there is no cell edit to settle, and the call must leave the record
    // alone.
    CommitWorld normal;
    normal.state.layout.fullscreen = false;
    normal.select("200");
    normal.engine.finishgridedit();
    EXPECT_EQ(recordText(normal), QString::fromUtf8(kBase));
}

// A command that settles the edit without handing in the typed text (the control
// number's write-back) commits the text on entry, which changes nothing: the cell
// still holding what was typed shows the record's item again.
TEST(FinishGridEdit, ACellWhoseTypedTextWasNotHandedInShowsTheRecord)
{
    struct Case
    {
        const char* select;
        int col;
        const char* typed;
    };
    // One case for each kind of cell in question: a field's tag, a field's text, a subfield's text
    // and a subfield's code. The old text has to come back in all of them, "200" for the typed
    // "201" for example.
    const Case cases[] = {
        {"200", ColTag, "201"},
        {"200", ColContent, "|a新书"},
        {"200/0", ColContent, "新"},
        {"200/1", ColCode, "c"},
    };
    for (const Case& c : cases) {
        CommitWorld w;
        w.select(c.select);
        const int row = w.state.selection.chosen.currentrow;
        const QString shown = w.grid.text(row, c.col);
        w.type(c.col, QString::fromUtf8(c.typed));
        // Empties what typeCell handed in, while the grid still shows the typed text and the edit
        // is still marked as pending.
        w.engine.boxes.celltext = {};
        w.engine.finishgridedit();
        EXPECT_EQ(w.grid.text(row, c.col), shown) << c.select << " " << c.typed;
        EXPECT_EQ(recordText(w), QString::fromUtf8(kBase)) << c.select << " " << c.typed;
        EXPECT_EQ(w.invariant(), QString()) << c.select << " " << c.typed;
    }
}

TEST(RefreshFieldNode, NewRowIdsLieAboveTheHighestInUse)
{
    CommitWorld w;
    // A node put back into the tree (same key, same place) is the collection's last.
    TreeNode* first = w.fieldNode(QStringLiteral("001"));
    // Copied before the removal, since the node may not be used once it is out of the tree.
    const QString key = first->key();
    TreeNode* next = w.fieldNode(QStringLiteral("099"));
    w.tree.remove(first);
    TreeNode* back = w.tree.add(next, platform::KeyedTreeModel::Relation::Previous, key, QStringLiteral("001"),
                                QStringLiteral("closed"));
    w.tree.setTag(back, QStringLiteral("001"));
    // Makes sure of the situation under test: 001 stands first among the fields again but is last
    // in the collection. If new ids were counted on from the last node, they would start at 001's
    // old key and could meet ids still in use.
    ASSERT_EQ(w.tree.nodeAt(w.tree.count()), back);
    TreeNode* title = w.fieldNode(QStringLiteral("200"));
    w.click(title);
    // Refreshing 200 puts its subfield nodes in anew, which is what calls for new ids.
    w.views.refreshfieldnode(w.rowOf(title), title);
    EXPECT_EQ(w.invariant(), QString());
}

} // namespace

namespace {

// Pinyin through the aids: records the call and inserts what it was scripted to.
class PinyinAids : public aids::CatalogAids
{
public:
    // One entry for each call, made of tag, code and source run together, so that a test can check
    // both the arguments and how often the aid was asked.
    QStringList calls;
    aids::TemplateChoice chooseTemplate(QWidget*, const QString&, const aids::TemplateChoice&) override
    {
        return {};
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString&, const QString&, int) override { return {}; }
    QString editCodedField(QWidget*, const aids::CodedFieldRequest&) override { return aids::kDialogCancelled; }
    QString editLeader(QWidget*, const QString&, const QString&) override { return aids::kDialogCancelled; }
    QString lookupisbnpublisher(QWidget*, const QString&) override { return QString(); }
    void showIsbnTable(QWidget*) override {}
    // The aid writes through the editor it is handed and not into the record itself, so this also
    // exercises the commit being changed from inside while it runs. The reading is always "xin",
    // whatever was typed.
    bool createpyfield(aids::PinyinEditor& editor, const QString& tag, const QString& code, int source) override
    {
        calls << tag + code + QString::number(source);
        return editor.insertfield(tag, QStringLiteral("|A"), QStringLiteral("xin"), QStringLiteral("py"),
                                  editor.getfieldorder(tag));
    }
    bool fieldpinyin(aids::PinyinEditor&, const QString&) override { return false; }
    bool generatepinyinall(aids::PinyinEditor&) override { return false; }
};

TEST(CommitGridRow, PinyinSubfieldThroughTheAids)
{
    CommitWorld w;
    // Adds specialflag=P to 200 |a, which is what makes a commit of this subfield ask for pinyin.
    // With the flag set but no aids registered the commit must still succeed and store the plain
    // text.
    ASSERT_TRUE(
        w.configure(QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|a]\nspecialflag=P\n")));
    w.select("200/0");
    w.type(ColContent, QStringLiteral("新"));
    EXPECT_TRUE(w.commit()) << "no aids: no pinyin";
    EXPECT_EQ(w.content(QStringLiteral("200")), QStringLiteral("|a新|b专著"));

    PinyinAids aids;
    w.ctx.services.aids = &aids;
    w.select("200/0");
    w.type(ColContent, QStringLiteral("新书"));
    EXPECT_TRUE(w.commit());
    // Tag "200", code "|a" and source 1, and exactly one call for one commit.
    EXPECT_EQ(aids.calls, QStringList{QStringLiteral("200|a1")});
    // The reading is placed directly behind the subfield it was made from, before |b.
    EXPECT_EQ(w.content(QStringLiteral("200")), QStringLiteral("|a新书|Axin|b专著"));
    EXPECT_EQ(w.invariant(), QString());
}

TEST(CommitGridRow, PinyinSourceIsTheRecordOrTheOpenEditor)
{
    // The aid reads a reading's source from the record, never from a cell; only the
    // open editor's text being typed is the editor's own.
    struct Case
    {
        const char* name;
        bool editorOpen;
        const char* cell; // the current cell's text
    };
    // In both cases the cell and the editor hold a text the record does not have. Only
    // celleditoropen differs, so it alone must decide which text currentCellText gives.
    const Case cases[] = {
        {"a cell left showing other text", false, "旧的"},
        {"the editor open on the cell", true, "正在输入"},
    };
    for (const Case& c : cases) {
        CommitWorld w;
        w.select("200/0");
        const int row = w.state.selection.chosen.currentrow;
        w.state.selection.chosen.cursorrow = row;
        w.state.selection.chosen.cursorcol = ColContent;
        w.grid.setText(row, ColContent, QString::fromUtf8(c.cell));
        w.engine.boxes.celleditoropen = c.editorOpen;
        w.engine.boxes.celleditor = QString::fromUtf8(c.cell);
        EnginePinyinEditor editor(w.ctx, w.engine);
        // The record's text is expected even with the editor open; only currentCellText may return
        // what is being typed.
        EXPECT_EQ(editor.gridRowContent(row), QStringLiteral("书名")) << c.name;
        EXPECT_EQ(editor.currentCellText(), c.editorOpen ? QString::fromUtf8(c.cell) : QStringLiteral("书名"))
            << c.name;
        // For a field's row the whole content with its codes is given, for a subfield's row only
        // its data.
        EXPECT_EQ(editor.gridRowContent(w.rowOf(w.fieldNode(QStringLiteral("200")))),
                  QStringLiteral("|a书名|b专著"))
            << c.name;
    }
}

TEST(CommitGridRow, SeriesLinkRows)
{
    CommitWorld w;
    ASSERT_TRUE(w.configure(QStringLiteral(
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\410]\ncaption=丛编\nguifan_attr=series\n")));
    // Appending changes the record only. The views know nothing of the new 410 until buildviews
    // runs, and select could not find its node before that.
    w.state.editrecord->append(QStringLiteral("410"), QStringLiteral(" 0"),
                               QStringLiteral("|3MRV  5|12001 |a丛书|v3"), QStringLiteral("cnmarc"),
                               QStringLiteral("nothing"));
    w.views.buildviews(true);
    // Child 0 is the |3 link. With a linked series field, typing another number there is accepted
    // and then undone, as for the heading of a linked name.
    w.select("410/0");
    w.type(ColContent, QStringLiteral("MRV  9"));
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(w.content(QStringLiteral("410")), QStringLiteral("|3MRV  5|12001 |a丛书|v3"));
    EXPECT_EQ(w.invariant(), QString());
    // Child 1 is the |1 subfield with the embedded field. The typed title "别的" gives way to the
    // linked one while the volume is taken over, so |v3 becomes |v4 and |a stays "丛书".
    w.select("410/1");
    w.type(ColContent, QStringLiteral("2001 |a别的|v4"));
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(w.content(QStringLiteral("410")), QStringLiteral("|3MRV  5|12001 |a丛书|v4"));
    EXPECT_EQ(w.invariant(), QString());
}

// The leader is no field to retag: a tag typed over its own is refused with the
// record document's words, and record and rows stay as they were.
TEST(CommitTag, TheLeaderKeepsItsTag)
{
    // A leader and one more field are enough here. The invariant is asked directly after the
    // refusal, so the leader's cell may not keep showing 606.
    CommitWorld w({{"000", "", "00000nam0 2200000   450 "}, {"200", "1 ", "|a书名|b专著"}});
    w.select("000");
    w.type(ColTag, QStringLiteral("606"));
    EXPECT_FALSE(w.commit());
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("头标的字段号不能修改")});
    EXPECT_EQ(recordText(w), QStringLiteral("000 00000nam0 2200000   450 ;200 |a书名|b专著"));
    EXPECT_EQ(w.invariant(), QString());
}

TEST(CommitTag, AFieldAddGivenUpLeavesNothingToLaterCommits)
{
    // A field add given up in the boxes is over. A refused retag in the grid afterwards
    // is refused as any other: were it taken as the given-up add's blank row dropped,
    // the cell cycle would move on and leave the refused tag shown beside the field
    // the record keeps.
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "after a field add given up in the boxes" : "no add before");
        CommitWorld w;
        // Walks through an add that is given up in the boxes: started with addField, then
        // committed with the tag box marked "0". After that no add may wait, and the layout goes
        // back to the grid for the retag.
        if (givenUp) {
            w.state.layout.fullscreen = false;
            w.select("200");
            w.engine.addField();
            ASSERT_TRUE(w.state.pending.add.waitsForField());
            w.engine.boxes.tagboxmark = QStringLiteral("0");
            bool asked = true;
            EXPECT_TRUE(w.engine.committag(false, asked)) << "nothing typed gives the add up";
            ASSERT_FALSE(w.state.pending.add.waits);
            w.state.layout.fullscreen = true;
        }
        w.select("200");
        const int row = w.state.selection.chosen.currentrow;
        // 099 is chosen because its refusal differs by situation. For a new field the commit
        // returns true and drops the row; for a retag it must return false. A leftover of the
        // earlier add would therefore show in the return value.
        w.type(ColTag, QStringLiteral("099"));
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("不可添加099字段!")});
        EXPECT_EQ(w.state.pending.celldirty, 1) << "the refused tag waits to be given up";
        w.engine.finishgridedit();
        EXPECT_EQ(w.grid.text(row, ColTag), QStringLiteral("200"));
        EXPECT_EQ(recordText(w), QString::fromUtf8(kBase));
        EXPECT_EQ(w.invariant(), QString());
    }
}

TEST(CommitTag, NewFieldOutsideFullScreen)
{
    CommitWorld w;
    w.state.layout.fullscreen = false;
    w.select("702");
    // Outside full screen the add has no row in the grid, so the two flags alone tell the commit
    // that the tag box names a new field and not a new tag for 702.
    w.state.pending.add.waits = true;
    w.state.pending.add.forfield = true;
    w.engine.boxes.tagbox = QStringLiteral("920");
    w.engine.boxes.tagboxmark = QStringLiteral("1");
    bool asked = true;
    EXPECT_TRUE(w.engine.committag(false, asked));
    EXPECT_EQ(w.content(QStringLiteral("920")), QStringLiteral("|aABC|z1"));
    EXPECT_EQ(w.invariant(), QString());
}

} // namespace

namespace {

// Three ways for an edit to end besides an ordinary cell commit: the cursor in a column that is
// not edited, a new code cleared again, and indicators taken from the open editor.
TEST(CommitGridRow, EndsOfTheEdit)
{
    CommitWorld status;
    status.select("702");
    // Counted before the blank row goes in. The second world below has the same record, so the
    // number serves there too.
    const int rows = status.grid.rows();
    status.typeCell(status.blankRow(true), ColStatus, QString());
    EXPECT_TRUE(status.commit()) << "another column commits nothing";
    EXPECT_EQ(status.grid.rows(), rows) << "the pending blank field row goes";
    EXPECT_FALSE(status.state.pending.add.waits);
    EXPECT_EQ(status.invariant(), QString());

    CommitWorld code;
    code.select("200");
    code.typeCell(code.blankRow(false), ColCode, QStringLiteral("|c"));
    // Clearing the grid is enough, since commit reads the cell again and hands in the empty text.
    // A new subfield without a code is dropped together with its row.
    code.grid.setText(code.state.selection.chosen.cursorrow, ColCode, QString());
    code.state.selection.chosen.rowkind = RowKind::Subfield;
    EXPECT_TRUE(code.commit()) << "a cleared code gives the new subfield up";
    EXPECT_EQ(code.grid.rows(), rows);
    EXPECT_EQ(recordText(code), QString::fromUtf8(kBase));
    EXPECT_EQ(code.invariant(), QString());

    CommitWorld editor;
    editor.select("200");
    editor.type(ColIndicators, QStringLiteral("1_"));
    editor.engine.boxes.celleditor = QStringLiteral("0 ");
    bool asked = true;
    // With false as first argument the text is taken from the editor, not the cell. The cell still
    // says "1_", so a stored "0 " proves where the indicators came from. The editor's text has a
    // plain blank where the grid shows "_".
    EXPECT_TRUE(editor.engine.commitgridrow(false, asked)) << "indicators from the open editor";
    EXPECT_EQ(editor.state.editrecord->Item(4)->indicator(), QStringLiteral("0 "));
    EXPECT_EQ(editor.invariant(), QString());
}

} // namespace
namespace {

// One random edit of a cell in both layouts, as the window's handlers would start it.
void randomEdit(CommitWorld& w, QRandomGenerator& rng)
{
    // The pools mix texts that are accepted, refused and empty, and the texts are drawn without
    // regard to the kind of row. Unfitting combinations are wanted, because a refusal must keep
    // record and views in step as well.
    static const QStringList tags = {"200", "606", "701", "702", "920", "099", "001", "123", "100"};
    static const QStringList codes = {"|a", "|b", "|c", "|A", "|q", "|3", "|4", ""};
    static const QStringList texts = {"|a新|b专", "x",      "|a李|3MRV  1|7ab", "  y ", "|a",
                                      "",         "MRV  5", "|a历史|3MRV  9",   "0_",   "5_",
                                      "12"};
    // Nodes count from one, so 1 + bounded(count) covers the first to the last, the record's own
    // node included.
    TreeNode* node = w.tree.nodeAt(1 + int(rng.bounded(w.tree.count())));
    w.click(node);
    const int col = ColTag + int(rng.bounded(4));
    const QStringList& pool = col == ColTag ? tags : col == ColCode ? codes : texts;
    const QString text = pool.at(int(rng.bounded(pool.size())));
    const RowKind kind = TreeNavigator::nodeKind(node);
    int row = w.state.selection.chosen.currentrow;
    // Random numbers are drawn inside these conditions, and only in full screen. Reordering the
    // tests, or adding a draw, gives each seed another sequence of edits and makes a seed noted
    // from an earlier failure useless.
    if (w.state.layout.fullscreen && rng.bounded(4) == 0 && col == ColTag && kind != RowKind::Subfield)
        row = w.blankRow(true);
    else if (w.state.layout.fullscreen && rng.bounded(4) == 0 && col == ColCode && kind != RowKind::Record)
        row = w.blankRow(false);
    if (!w.state.layout.fullscreen && col == ColTag) {
        w.nav.nodeClick(node);
        const editing::BoxPanel shown = w.nav.nodeBoxes(node, w.engine);
        w.engine.boxes.tagbox = text;
        w.engine.boxes.tagboxmark = QStringLiteral("1");
        w.engine.boxes.indicatorbox = shown.code;
        w.engine.boxes.contentbox = shown.content;
        bool asked = false;
        w.engine.committag(false, asked);
    } else {
        w.typeCell(row, col, text);
        w.commit(false);
        w.engine.finishgridedit();
    }
    // A pending row the commit left (a refused tag or code) is given up, as moving away does.
    if (w.state.pending.add.waits && w.state.layout.fullscreen && w.state.pending.add.row < w.grid.rows()
        && !w.grid.rowData(w.state.pending.add.row).isValid())
        w.grid.removeGridRows(w.state.pending.add.row);
    // Without this the next random edit would be taken as the settling of this add and not as an
    // edit of its own.
    w.state.pending.add.waits = w.state.pending.add.forfield = false;
}

TEST(CommitSequence, SeededRandomEditsKeepRecordAndViewsInStep)
{
    // The 100 seeds with up to 40 edits each make up to 4000 edits. The seeds are fixed, so a
    // failure comes back on each run, and the message gives the seed and step to stop at.
    for (int seed = 200; seed < 300; ++seed) {
        QRandomGenerator rng{quint32(seed)};
        CommitWorld w;
        // Drawn once for each seed: a sequence stays in one layout from its first edit to its
        // last.
        w.state.layout.fullscreen = rng.bounded(2) == 0;
        for (int step = 0; step < 40; ++step) {
            randomEdit(w, rng);
            const QString differs = w.invariant();
            if (!differs.isEmpty()) {
                ADD_FAILURE() << "seed " << seed << " step " << step << ": " << differs.toStdString();
                // Once record and views differ, later steps would mostly report the same
                // difference again, so only the first one is shown for each seed.
                break;
            }
        }
    }
}

} // namespace

namespace {

TEST(CommitGridRow, LeaderRowReclassifiesTheRecord)
{
    CommitWorld w;
    ASSERT_TRUE(w.configure(QStringLiteral(
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\000]\ncaption=头标\nnosubfieldflag=True\n")));
    w.state.editrecord->append(QStringLiteral("000"), QString(), QStringLiteral("nam0 22"),
                               QStringLiteral("cnmarc"), QStringLiteral("nothing"));
    w.views.buildviews(true);
    w.select("000");
    // Only the third character changes, "m" to "s", the mark of a serial. The commit of the leader
    // has to work out the record's doctype again, or the record would go on being treated as the
    // earlier kind.
    w.type(ColContent, QStringLiteral("nas0 22"));
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(w.content(QStringLiteral("000")), QStringLiteral("nas0 22"));
    EXPECT_EQ(w.state.kind.doctype, 1) << "a serial";
    EXPECT_EQ(w.invariant(), QString());
}

} // namespace

namespace {

TEST(CommitSubfield, FromTheCodeBox)
{
    struct Case
    {
        const char* name;
        bool adding;
        const char* content;
    };
    // The same code |c is entered on the same subfield. Without an add it replaces |b and the data
    // stays; with one it makes a new subfield before |b, with the content box as its data.
    const Case cases[] = {
        {"changed code", false, "|a书名|c专著"},
        {"new subfield with the typed content", true, "|a书名|c副|b专著"},
    };
    for (const Case& c : cases) {
        CommitWorld w;
        w.state.layout.fullscreen = false;
        w.select("200/1");
        // forfield is left alone, so a waiting add here means a subfield's.
        w.state.pending.add.waits = c.adding;
        w.engine.boxes.codebox = QStringLiteral("|c");
        w.engine.boxes.codeboxmark = QStringLiteral("1");
        w.engine.boxes.contentbox = c.adding ? QStringLiteral("副") : QStringLiteral("专著");
        bool asked = true;
        EXPECT_TRUE(w.engine.commitsubfield(false, asked)) << c.name;
        EXPECT_EQ(w.content(QStringLiteral("200")), QString::fromUtf8(c.content)) << c.name;
        // The box's mark has to be cleared by the commit, or the next one would take the same code
        // as newly typed.
        EXPECT_EQ(w.engine.boxes.codeboxmark, QStringLiteral("0")) << c.name;
        EXPECT_EQ(w.invariant(), QString()) << c.name;
    }
}

// 恢复原记录 while a new field's row waits: the rebuilt views hold no waiting field
// row, so the next add's row is a new subfield's like any other, and the data typed
// into it before its code goes with the code into the subfield.
TEST(CommitSubfield, ARestoreForgetsTheWaitingFieldRow)
{
    CommitWorld w;
    w.select("200");
    w.engine.addField();
    ASSERT_TRUE(w.state.pending.add.waits);
    // The add is still waiting when the original record is restored; neither the restore nor the
    // rebuilt views may carry it over.
    ASSERT_TRUE(w.engine.restoreoriginal());
    w.views.buildviews(true);
    w.select("200");
    w.engine.addSubfield();
    ASSERT_TRUE(w.state.pending.add.waits);
    // Taken only after addSubfield, because the row number from the field add no longer fits the
    // rebuilt grid.
    const int row = w.state.pending.add.row;
    // The data goes into the row before it has a code. The commit of the code has to pick it up
    // from the row, which gives "|c副" and not an empty |c.
    w.grid.setText(row, ColContent, QStringLiteral("副"));
    w.typeCell(row, ColCode, QStringLiteral("|c"));
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(w.content(QStringLiteral("200")), QStringLiteral("|a书名|b专著|c副"));
    // Zero means that no row waits.
    EXPECT_EQ(editing::findwaitingrow(w.grid), 0);
    EXPECT_EQ(w.invariant(), QString());
}

} // namespace

namespace {

TEST(CommitGridRow, CodedFieldKeepsItsBlanks)
{
    // Starts with settings for usmarc and no fields; show then puts in a record of that format.
    // CommitWorld cannot be used, as its settings are all for cnmarc.
    editortest::Window w(
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\usmarc\\008]\ncaption=定长\nnosubfieldflag=True\n"),
        {});
    w.show(QStringLiteral("usmarc"),
           editortest::makeRecord(QStringLiteral("usmarc"),
                                  {{"001", "", "123"}, {"008", "", "260315s2026    xx"}}));
    w.state.layout.fullscreen = true;
    w.click(w.fieldNode(QStringLiteral("008")));
    const int row = w.state.selection.chosen.currentrow;
    // The steps of CommitWorld::typeCell done by hand. Here too the entry text is read before the
    // cell is overwritten.
    w.state.selection.chosen.cursorrow = row;
    w.state.selection.chosen.cursorcol = ColContent;
    w.state.pending.cellentrytext = w.grid.text(row, ColContent);
    w.grid.setText(row, ColContent, QStringLiteral("260316s2026    xx  "));
    w.engine.boxes.celltext = {row, ColContent, QStringLiteral("260316s2026    xx  ")};
    w.engine.setEditmark(row, ColContent, 1);
    w.state.pending.celldirty = 1;
    bool asked = true;
    EXPECT_TRUE(w.engine.commitgridrow(true, asked));
    // Blanks carry meaning by position in a field of fixed length. The two typed at the end must
    // be stored as they are, and so must the four in the middle. Item(2) is the 008, counted from
    // one.
    EXPECT_EQ(w.state.editrecord->Item(2)->content(), QStringLiteral("260316s2026    xx  "));
    EXPECT_EQ(editortest::recordInvariant(w.ctx.settings, w.state, w.grid, w.tree), QString());
}

} // namespace

namespace {

// A refused text entered again becomes the cell's entry text: neither giving the edit up
// nor typing the same text once more may show it as if the record held it.
TEST(FinishGridEdit, ARefusedTextEnteredAgainGivesWayToTheRecord)
{
    struct Case
    {
        const char* what;
        int col;
        const char* typed;
    };
    // One case for each cell of the field's row that can refuse a text, each with a different
    // reason for the refusal.
    const Case cases[] = {
        {"a field's text without a delimiter", ColContent, "无符号"},
        {"indicators the field does not take", ColIndicators, "5_"},
        {"a retag the settings do not define", ColTag, "123"},
    };
    for (const Case& c : cases) {
        CommitWorld w;
        w.select("200");
        const int row = w.state.selection.chosen.currentrow;
        const QString typed = QString::fromUtf8(c.typed);
        w.type(c.col, typed);
        EXPECT_FALSE(w.commit(false)) << c.what;
        // The cell, still showing the refused text, is entered and typed into again.
        w.typeCell(row, c.col, typed);
        // Entry text and typed text are now the same refused text, so a check for "nothing
        // changed" alone would let it through. What this commit returns is left open; what counts
        // is that record, cell and flag are right after the edit is settled.
        w.commit(false);
        w.engine.finishgridedit();
        EXPECT_EQ(recordText(w), QString::fromUtf8(kBase)) << c.what;
        EXPECT_EQ(w.state.pending.celldirty, 0) << c.what;
        EXPECT_EQ(w.invariant(), QString()) << c.what;
    }
}

} // namespace
