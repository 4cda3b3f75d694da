// The tree and grid views of a record: what a build shows and hides, row ids
// and node keys, dates of entry, the occurrence rule, rows found by id after
// inserts, subfield positions, editability by level, row heights, and a field
// rebuilt after the record changed.

#include <gtest/gtest.h>

#include "editing/NodeKey.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "platform/gui/WindowsColor.h"

using namespace editor;
using editortest::EditorWorld;
using editortest::makeRecord;
using platform::TreeNode;

namespace {

// Registered before main runs, so the environment is set up ahead of the first test; GoogleTest
// owns the object afterwards.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The settings the tests share. The section for subfield |A is spelled |A1, and tree nodes carry
// that spelling as their tag. The entry 200=1 under seditfield gives the 200 row its status
// "unmodify", and just three column widths are stored, so the remaining columns must keep their
// own.
const QString kConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\ncaption=题名与责任说明\ncncaption=Title\n"
    "indicator1=0,1\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|a]\ncaption=正题名\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|A1]\ncaption=正题名拼音\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\nguifan_attr=name\ncaption=个人名称\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\410]\nguifan_attr=series\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\seditfield]\n200=1\n"
    "[QuillcatClient\\myapp\\defaultcolwidth]\ncol0=300\ncol1=2500\ncol2=500\n");

// A copy of one grid row taken at a moment; later changes to the grid don't reach it.
struct Row
{
    QString caption, tag, indicators, code, content, status;
    int id;
    bool hidden;
};

// Hidden means a row height of zero: such a row still exists and counts in row numbers and ids.
Row rowAt(const EditorWorld& w, int r)
{
    return {w.grid.text(r, ColCaption), w.grid.text(r, ColTag),     w.grid.text(r, ColIndicators),
            w.grid.text(r, ColCode),    w.grid.text(r, ColContent), w.grid.text(r, ColStatus),
            w.grid.rowData(r).toInt(),  w.grid.rowHeight(r) == 0};
}

TEST(BuildViews, RowsNodesAndWhatIsHidden)
{
    EditorWorld w;
    // The settings must be loaded before the record is shown, because captions, statuses and
    // widths are taken from them during the build.
    ASSERT_TRUE(w.configure(kConfig));
    w.show(QStringLiteral("cnmarc"),
           makeRecord(QStringLiteral("cnmarc"), {{"001", "", "012345"},
                                                 {"200", "1 ", "|a书名|Ashu ming|b\t专著"},
                                                 {"410", " 0", "|12001 |a丛书|3MRV1|7ba"},
                                                 {"701", " 0", "|a张三|4著|7ba"}}));
    // The 4XX keeps its embedded field in one |1 subfield.
    ASSERT_EQ(w.grid.rows(), 2 + 1 + 4 + 2 + 3);
    // The twelve rows counted above are the header and the record row, one for 001, four for 200
    // with its three subfields, two for 410 with its single |1, and three for 701 with |a and |4.
    EXPECT_EQ(w.grid.text(1, ColMark), QStringLiteral("*"));
    EXPECT_EQ(w.grid.rowData(1).toLongLong(), kRecordRowId);

    // Rows 0 and 1 are the header and the record row, so the first field stands in row 2 and has
    // id 2.
    const Row control = rowAt(w, 2);
    EXPECT_EQ(control.tag, QStringLiteral("001"));
    EXPECT_EQ(control.status, QStringLiteral("zd"));
    EXPECT_EQ(control.id, 2);

    // The blank second indicator is shown as an underscore, so a user can see and count it.
    const Row title = rowAt(w, 3);
    EXPECT_EQ(title.caption, QStringLiteral("题名与责任说明"));
    EXPECT_EQ(title.indicators, QStringLiteral("1_"));
    EXPECT_EQ(title.content, QStringLiteral("|a书名|Ashu ming|b专著")); // tab dropped
    EXPECT_EQ(title.status, QStringLiteral("unmodify"));                // listed in seditfield
    EXPECT_FALSE(title.hidden);
    // Row 5 is the second subfield of 200, since row 3 is the field and row 4 its |a. A loaded
    // subfield row carries "1" in its status cell, which isn't one of the status words.
    const Row pinyin = rowAt(w, 5);
    EXPECT_EQ(pinyin.code, QStringLiteral("|A"));
    EXPECT_EQ(pinyin.caption, QStringLiteral("正题名拼音"));
    EXPECT_TRUE(pinyin.hidden);
    EXPECT_EQ(pinyin.status, QStringLiteral("1"));
    EXPECT_EQ(w.tree.find(QStringLiteral("u5"))->tag().toString(), QStringLiteral("|A1"));

    // A cnmarc 4XX shows its embedded field without the link pieces.
    EXPECT_EQ(rowAt(w, 7).content, QStringLiteral("|12001 |a丛书|3MRV1"));
    // The subfield row has the code in a column of its own, so the field's "|12001 " becomes "2001
    // " here.
    EXPECT_EQ(rowAt(w, 8).content, QStringLiteral("2001 |a丛书|3MRV1"));
    // An authority field's trailing link subfield has neither row nor node.
    const int nameRow = w.nav.findgridrow(QStringLiteral("701"), 2);
    EXPECT_EQ(rowAt(w, nameRow).content, QStringLiteral("|a张三|4著"));
    EXPECT_EQ(w.fieldNode(QStringLiteral("701"))->childCount(), 2);
    // The 701 is the last field: its own row and two subfield rows end the grid, so a row for the
    // hidden |7 would make this fail.
    EXPECT_EQ(w.grid.rows(), nameRow + 3);

    // Shown by actions that keep no record, the rows are numbered: ids equal row
    // indexes and node-collection indexes right after a build. The record's row
    // names no item.
    EXPECT_EQ(w.tree.nodeAt(1)->key(), editing::nodekey(kRecordRowId));
    for (int r = 2; r < w.grid.rows(); ++r) {
        EXPECT_EQ(w.grid.rowData(r).toInt(), r);
        EXPECT_EQ(w.tree.nodeAt(r)->key(), editing::nodekey(r));
    }
    // Three stored widths set columns 0-2; the rest keep theirs; the status column is hidden.
    EXPECT_EQ(w.grid.colWidth(0), 300);
    EXPECT_EQ(w.grid.colWidth(2), 500);
    EXPECT_EQ(w.grid.colWidth(5), platform::GridModel::kDefaultColWidth);
    EXPECT_EQ(w.grid.colWidth(ColStatus), 0);
    // A fresh build leaves the record row chosen, not the first field.
    EXPECT_EQ(w.state.selection.chosen.rowkind, RowKind::Record);
}

// A controlled heading shows no row for a "|7" and its row hides its trailing link;
// every other field shows its "|7" as a subfield row. The field shown again from the
// record after a change (a retag, an added field, a picked heading) shows the same.
TEST(BuildViews, LinkSubfieldsShownByOneRule)
{
    struct Case
    {
        const char* name;
        editortest::FieldSpec field;
        // The content shown in the field's own row. It is checked apart from the subfield codes
        // because the two can differ: a link may still stand in the row while it has no subfield
        // row.
        const char* row;
        QStringList codes;
    };
    // The second case cuts the row at the first of two links, so |4著 disappears from "|a张三" yet
    // keeps its subfield row. In the third case the link is further from the end and stays in the
    // row, but still gets no subfield row. The 200 is no heading and keeps its |7 in both places.
    const Case cases[] = {
        {"a heading's trailing link", {"701", " 0", "|a张三|4著|7ba"}, "|a张三|4著", {"|a", "|4"}},
        {"a heading's last two links", {"701", " 0", "|a张三|7ba|4著|7ec"}, "|a张三", {"|a", "|4"}},
        {"a heading's link far from its end",
         {"701", " 0", "|a张三|7ba|4著|5x|6y|8z"},
         "|a张三|7ba|4著|5x|6y|8z",
         {"|a", "|4", "|5", "|6", "|8"}},
        {"a linking field's embedded links",
         {"410", " 0", "|12001 |a丛书|3MRV1|7ba"},
         "|12001 |a丛书|3MRV1",
         {"|1"}},
        {"a field of no heading", {"200", "1 ", "|a书名|7ba|b专著"}, "|a书名|7ba|b专著", {"|a", "|7", "|b"}},
    };
    for (const Case& c : cases) {
        editortest::Window w(kConfig, {{"001", "", "012345"}, c.field});
        const QString tag = QString::fromUtf8(c.field.tag);
        TreeNode* node = w.fieldNode(tag);
        ASSERT_TRUE(node) << c.name;
        const int row = w.rowOf(node);
        // The first pass checks the views as built and then refreshes the field; the second pass
        // checks the result of that refresh. One loop thus holds both ways of building to the same
        // expectation.
        for (const char* when : {"shown", "shown again"}) {
            const std::string what = std::string(c.name) + ", " + when;
            editortest::expectViewsAgree(w, what.c_str());
            EXPECT_EQ(w.grid.text(row, ColContent), QString::fromUtf8(c.row)) << what;
            QStringList codes;
            for (int i = 0; i < node->childCount(); ++i)
                codes << node->child(i)->text();
            EXPECT_EQ(codes, c.codes) << what;
            // As a retag does: the field chosen, its subfield views made again.
            w.click(node);
            w.views.refreshfieldnode(row, node);
        }
    }
}

TEST(BuildViews, RussianCaptionsEmptyRecordAndDefaultWidths)
{
    EditorWorld w;
    ASSERT_TRUE(w.configure(kConfig));
    // Language group 3 takes the caption from cncaption, so "Title" replaces the Chinese caption.
    // It is set before the record is shown because the caption is written during the build.
    w.state.kind.langgroup = 3;
    w.show(QStringLiteral("cnmarc"), makeRecord(QStringLiteral("cnmarc"), {{"200", "1 ", "|ax"}}));
    EXPECT_EQ(w.grid.text(2, ColCaption), QStringLiteral("Title"));

    // This world has no settings loaded, so its widths are the built-in ones. An empty record
    // still has the header and the record row, and one node for the record itself.
    EditorWorld empty;
    empty.show(QStringLiteral("usmarc"), makeRecord(QStringLiteral("usmarc"), {}));
    EXPECT_EQ(empty.grid.rows(), 2);
    EXPECT_EQ(empty.tree.count(), 1);
    EXPECT_EQ(empty.tree.nodeAt(1)->tag().toString(), QStringLiteral(" "));
    // The last width, 0, is that of the status column, which is hidden without settings too.
    const int widths[] = {200, 2200, 400, 700, 600, 6000, 0};
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(empty.grid.colWidth(col), widths[col]) << col;
}

TEST(BuildViews, DatesOfEntry)
{
    struct Case
    {
        const char* format;
        const char* tag;
        const char* content;
        const char* want;
    };
    const QString blank8 = QString(8, QLatin1Char(' '));
    // A date is filled in where its place is blank or too short. In 008 it takes six characters: "
    // s2020" becomes "260309s2020". In cnmarc 100 it takes eight at the start of |a, and "|a2020"
    // is too short, so it is replaced by the date and blanks. A date already typed stays, and a
    // 100 without |a is left alone.
    const Case cases[] = {
        {"usmarc", "008", "", "260309                                  "},
        {"usmarc", "008", "991231s1999", "991231s1999"},
        {"usmarc", "008", "      s2020", "260309s2020"},
        {"cnmarc", "100", "|a        d2025", "|a20260309d2025"},
        {"cnmarc", "100", "|a2020", "|a20260309                            "},
        {"cnmarc", "100", "|a20191231d", "|a20191231d"},
        {"cnmarc", "100", "|bxx", "|bxx"},
    };
    for (const Case& c : cases) {
        EditorWorld w;
        const QString format = QString::fromUtf8(c.format);
        const bool control = QString::fromUtf8(c.tag) == QLatin1String("008");
        w.show(format, makeRecord(format, {{c.tag, control ? "" : "  ", c.content}}));
        const QString want = QString::fromUtf8(c.want);
        // The date must reach the record as well as the grid; if it were shown and not stored, a
        // save would lose it.
        EXPECT_EQ(w.state.editrecord->Item(1)->content(), want) << c.content;
        EXPECT_EQ(w.grid.text(2, ColContent), want) << c.content;
    }
}

TEST(TreeNavigation, OccurrenceRule)
{
    struct Case
    {
        const char* format;
        std::initializer_list<editortest::FieldSpec> fields;
        const char* tag;
        int n;
        int order;
    };
    // In the first case 260 counts as 3, behind 245 and 246, though it is the first 260. In the
    // second, the 040 between the two 035 fields isn't counted, so the second 035 gets 2. In the
    // cnmarc cases, 101 and 200 count 1 despite the fields in front of them.
    const Case cases[] = {
        {"usmarc",
         {{"100", "1 ", "|aa"},
          {"245", "10", "|ab"},
          {"246", "1 ", "|ac"},
          {"260", "  ", "|ad"},
          {"300", "  ", "|ae"}},
         "260",
         1,
         3},
        {"usmarc", {{"035", "  ", "|a1"}, {"040", "  ", "|a2"}, {"035", "  ", "|a3"}}, "035", 2, 2},
        {"cnmarc", {{"100", "  ", "|a1"}, {"101", "0 ", "|achi"}, {"200", "1 ", "|ax"}}, "101", 1, 1},
        {"cnmarc", {{"100", "  ", "|a1"}, {"101", "0 ", "|achi"}, {"200", "1 ", "|ax"}}, "200", 1, 1},
    };
    for (const Case& c : cases) {
        EditorWorld w;
        const QString format = QString::fromUtf8(c.format);
        w.show(format, makeRecord(format, c.fields));
        const QString tag = QString::fromUtf8(c.tag);
        // getfieldorder depends on the chosen row, so the field must be clicked before its order
        // is asked for.
        w.click(w.fieldNode(tag, c.n));
        EXPECT_EQ(w.nav.getfieldorder(tag), c.order) << c.tag;
        // The engine finds the same field through the record locator.
        w.actions.updatemarc(EditAction::Find, tag, RowKind::Field, 0, nullptr, 0, false);
        // Items of a record are counted from 1, so an index of 0 would mean the search found no
        // field. It must be ruled out before Item is called.
        ASSERT_GT(w.state.selection.foundfieldindex, 0) << c.tag;
        EXPECT_EQ(w.state.editrecord->Item(w.state.selection.foundfieldindex)->id(), tag);
    }
    EditorWorld w;
    w.show(QStringLiteral("usmarc"),
           makeRecord(QStringLiteral("usmarc"), {{"245", "10", "|a1"}, {"246", "1 ", "|a2"}}));
    // With the record node chosen no field is selected, and the order is 3, one past the two
    // fields present.
    w.click(w.tree.nodeAt(1));
    EXPECT_EQ(w.nav.getfieldorder(QStringLiteral("245")), 3);
    // An occurrence that isn't there gives the word "null" as its key, not an empty string.
    // getgridrow treats the two differently, as the next test shows.
    EXPECT_EQ(w.nav.fieldnodekey(QStringLiteral("246"), 2), QStringLiteral("null"));
    EXPECT_EQ(w.nav.countfieldtag(QStringLiteral("702")), 0);
}

TEST(TreeNavigation, RowsByIdAfterInsertsAndSubfieldPositions)
{
    EditorWorld w;
    w.show(QStringLiteral("cnmarc"),
           makeRecord(QStringLiteral("cnmarc"), {{"200", "1 ", "|aa|Ab|bc"}, {"210", "  ", "|ad"}}));
    // The rows are 2 for 200, 3 to 5 for its |a, |A and |b, then 6 for 210 and 7 for |d, so id and
    // row number agree until rows are inserted.
    EXPECT_EQ(w.nav.getgridrow(QStringLiteral("u5")), 5);
    EXPECT_EQ(w.nav.findgridrow(QStringLiteral("|a"), 2), 3);
    EXPECT_EQ(w.nav.findgridrow(QStringLiteral("210"), 2), 6);
    // Two rows put in at 3 push the |b from row 5 to row 7 while its id stays 5. Code that keeps a
    // row number across an insert must look it up again by key.
    w.grid.insertGridRows(3, 2);
    EXPECT_EQ(w.nav.getgridrow(QStringLiteral("u5")), 7);
    // Row 0 is the header, so 0 can serve as the answer for a key that no row carries.
    EXPECT_EQ(w.nav.getgridrow(QStringLiteral("u99")), 0);
    EXPECT_EQ(w.nav.getgridrow(QString()), 0);
    EXPECT_EQ(w.messages.shown.size(), 1); // the empty key's empty message box
    // A waiting row carries 0, which names no node: a key without an item finds no row.
    w.grid.setRowData(3, 0);
    for (const char* key : {"u0", "null"})
        EXPECT_EQ(w.nav.getgridrow(QString::fromUtf8(key)), 0) << key;
    // The search has two ways of failing: a tag that isn't found gives the number of rows, one
    // past the last row, while a start row beyond the grid gives 0. A caller must check for both
    // before using the result as a row.
    EXPECT_EQ(w.nav.findgridrow(QStringLiteral("999"), 2), w.grid.rows());
    EXPECT_EQ(w.nav.findgridrow(QStringLiteral("200"), 500), 0);

    TreeNode* field = w.fieldNode(QStringLiteral("200"));
    // Positions count from 1 and upper and lower case differ, so |A is found behind |a at 2. Asked
    // on a field node, an absent code gives -1.
    EXPECT_EQ(w.nav.subfieldposition(field, QStringLiteral("|A")), 2);
    EXPECT_EQ(w.nav.subfieldposition(field, QStringLiteral("|c")), -1);
    // A subfield node answers with its own position, here 3, whatever code is asked for; the
    // record node has no subfields and gives -1.
    EXPECT_EQ(w.nav.subfieldposition(field->child(2), QStringLiteral("|x")), 3);
    EXPECT_EQ(w.nav.subfieldposition(w.tree.nodeAt(1), QStringLiteral("|a")), -1);
}

TEST(TreeNavigation, NodeClickShowsHiddenRowsAndFillsBoxes)
{
    // The boxes show the record's items: a window with the engine, whose document holds them.
    editortest::Window w(kConfig, {{"200", "1 ", "|a书名|bx"}});
    TreeNode* sub = w.fieldNode(QStringLiteral("200"))->child(1);
    const int row = w.nav.getgridrow(sub->key());
    // The row must start hidden, or the check after the click would prove nothing.
    ASSERT_EQ(w.grid.rowHeight(row), 0);
    // The click is what changes the view and the selection; nodeBoxes afterwards works out what
    // the boxes are to show and returns it.
    w.nav.nodeClick(sub);
    const editing::BoxPanel boxes = w.nav.nodeBoxes(sub, w.engine);
    EXPECT_GT(w.grid.rowHeight(row), 0);
    EXPECT_EQ(w.state.selection.chosen.rowkind, RowKind::Subfield);
    EXPECT_EQ(boxes.tag, QStringLiteral("200"));
    EXPECT_EQ(boxes.code, QStringLiteral("|b"));
    EXPECT_EQ(boxes.content, QStringLiteral("x"));
    // The caption is optional, and value_or makes a missing one fail as a plain text difference. A
    // subfield's box shows the caption of its field 200, not one of its own.
    EXPECT_EQ(boxes.caption.value_or(QString()), QStringLiteral("题名与责任说明"));
    EXPECT_FALSE(boxes.tagEnabled);

    TreeNode* field = w.fieldNode(QStringLiteral("200"));
    w.nav.nodeClick(field);
    const editing::BoxPanel fieldBoxes = w.nav.nodeBoxes(field, w.engine);
    // For a field the code box holds the indicators, with a real blank and not the grid's
    // underscore. The caption lists the values allowed for them: 0 and 1 come from indicator1 in
    // the settings, and the second list is empty because nothing is set for it.
    EXPECT_EQ(fieldBoxes.code, QStringLiteral("1 "));
    EXPECT_EQ(fieldBoxes.caption.value_or(QString()), QStringLiteral("指示符1:0,1 指示符2:"));
    EXPECT_TRUE(fieldBoxes.focusContent);
}

TEST(TreeNavigation, EditabilityByLevel)
{
    struct Case
    {
        const char* format;
        const char* tag;
        bool subfield;
        int level;
        bool editable;
    };
    // Field and subfield can differ: the cnmarc 100 may be edited as a field but not in its
    // subfield. The level matters too: the usmarc 008 is open at level 0 and closed at 1, while
    // 245 stays open at 2. The format decides for 003, which is closed in usmarc and open in
    // cnmarc at level 0.
    const Case cases[] = {
        {"cnmarc", "100", false, 0, true}, {"cnmarc", "100", true, 0, false},  {"usmarc", "005", false, 0, false},
        {"usmarc", "008", false, 0, true}, {"usmarc", "008", false, 1, false}, {"usmarc", "245", false, 2, true},
        {"usmarc", "245", true, 1, true},  {"cnmarc", "905", false, 1, true},  {"usmarc", "003", false, 0, false},
        {"cnmarc", "003", false, 0, true}, {"cnmarc", "003", false, 4, false}, {"cnmarc", "999", false, 0, false},
    };
    for (const Case& c : cases) {
        EditorWorld w;
        ASSERT_TRUE(w.configure(QStringLiteral("[QuillcatClient\\institution]\nname=OWN001")));
        const QString format = QString::fromUtf8(c.format);
        // Comparing as text gives the numeric order because tags have three digits. Tags below 010
        // are control fields, which take neither indicators nor subfields.
        const bool control = QString::fromUtf8(c.tag) < QLatin1String("010");
        w.show(format, makeRecord(format, {{c.tag, control ? "" : "  ", control ? "20260309" : "|aOWN001|bx"}}));
        TreeNode* node = w.fieldNode(QString::fromUtf8(c.tag));
        if (c.subfield)
            node = node->firstChild();
        w.click(node);
        // Set after the click and before the question, so the level affects just the decision
        // being tested.
        w.state.origin.remoteuserlevel = c.level;
        EXPECT_EQ(w.nav.getfieldnode(TreeNavigator::nodeTag(node), nullptr), c.editable)
            << c.format << " " << c.tag << " level " << c.level;
    }
    // Typing a restricted tag over a local field: a restricted user may do so
    // only in a field of the own library.
    for (const char* code : {"OWN001", "OTHER1"}) {
        EditorWorld w;
        ASSERT_TRUE(w.configure(QStringLiteral("[QuillcatClient\\institution]\nname=OWN001")));
        w.show(QStringLiteral("cnmarc"),
               makeRecord(QStringLiteral("cnmarc"), {{"920", "  ", (QByteArray("|a") + code).constData()}}));
        w.click(w.fieldNode(QStringLiteral("920")));
        // The chosen field is a 920 while the tag asked about is 100, as when a cataloguer types a
        // new tag over it. Just the 920 whose |a equals the configured library name allows this.
        w.state.origin.remoteuserlevel = 2;
        EXPECT_EQ(w.nav.getfieldnode(QStringLiteral("100"), nullptr), QByteArray(code) == "OWN001") << code;
    }
    EditorWorld w;
    w.show(QStringLiteral("usmarc"), makeRecord(QStringLiteral("usmarc"), {{"005", "", "20260309"}}));
    w.click(w.fieldNode(QStringLiteral("005")));
    // Here the check also tells the user: the refusal comes with a message, which the next line
    // reads.
    EXPECT_FALSE(w.actions.checknodeeditable());
    EXPECT_EQ(w.messages.texts().value(0), QStringLiteral("无权修改"));
}

TEST(RowHeights, FittedAndEditing)
{
    struct Fit
    {
        int characters;
        int width;
        int height;
    };
    // 6000 twips hold 31 characters a line.
    const Fit fits[] = {{31, 6000, 300},   {105, 6000, 1120}, {310, 6000, 3080},
                        {372, 6000, 3000}, {500, 100, 300},   {0, 6000, 300}};
    // At 31 characters a line, 105 / 31 is 3, plus one gives 4 lines of 280, so 1120; 310 gives 11
    // lines, so 3080. At 372 the result is 3000 and not 13 × 280 = 3640. Exactly 31 characters, no
    // characters and a very narrow column each give the single-line height of 300.
    for (const Fit& f : fits)
        EXPECT_EQ(fittedRowHeight(f.characters, f.width), f.height) << f.characters;
    EXPECT_EQ(editingRowHeight(50, 6000, 0, 2200, false), 480);
    // 150 / 31 is 4 in whole numbers, so four steps of 310 are added to 150. With 50 characters
    // the height is 480, and 9000 characters stop at 3450.
    EXPECT_EQ(editingRowHeight(150, 6000, 0, 2200, false), 150 + 310 * 4);
    // The longer demand wins: the content is empty, but 60 characters at width 1200 need seven
    // steps. With the last argument true that second pair is ignored, and the height falls back to
    // 480.
    EXPECT_EQ(editingRowHeight(0, 6000, 60, 1200, false), 150 + 310 * 7);
    EXPECT_EQ(editingRowHeight(0, 6000, 60, 1200, true), 480);
    EXPECT_EQ(editingRowHeight(9000, 6000, 0, 2200, false), 3450);
    // Two Latin letters count 1 each and two Chinese characters 2 each: 2 + 4 = 6.
    EXPECT_EQ(halfwidthlength(QStringLiteral("ab题名")), 6);

    EditorWorld w;
    ASSERT_TRUE(w.configure(QStringLiteral("[QuillcatClient\\myapp\\defaultcolheight]\nFixTextColumn=TRUE")));
    w.show(QStringLiteral("usmarc"), makeRecord(QStringLiteral("usmarc"), {{"245", "10", "|ab"}}));
    // Row 99 is far beyond this small grid. Laying out the columns must bring the cursor row back
    // to the last row, or later code would use a row that doesn't exist.
    w.state.selection.chosen.cursorrow = 99;
    w.grid.setRowHeight(2, 777);
    w.views.applycolumnlayout();
    EXPECT_EQ(w.state.selection.chosen.cursorrow, w.grid.rows() - 1);
    // With FixTextColumn set to TRUE, a height given by hand survives the layout.
    EXPECT_EQ(w.grid.rowHeight(2), 777);
}

TEST(RefreshFieldNode, RebuildsSubfieldsWithNewIdsAndMarks)
{
    EditorWorld w;
    ASSERT_TRUE(w.configure(kConfig));
    w.show(QStringLiteral("cnmarc"),
           makeRecord(QStringLiteral("cnmarc"),
                      {{"200", "1 ", "|aold"}, {"701", " 0", "|a张三|7ba|4著"}, {"801", " 0", "|aCN"}}));
    TreeNode* name = w.fieldNode(QStringLiteral("701"));
    // The field is chosen first, as the rebuild works on the selected field.
    w.click(name);
    const int row = w.nav.getgridrow(name->key());
    // Keys are the letter u and the id, so dropping the first character gives the number. The last
    // node of a fresh build has the highest id.
    const int lastId = w.tree.nodeAt(w.tree.count())->key().mid(1).toInt();
    // Puts a new list in place of the old one, so the views still show 张三 and are out of date
    // until the refresh below.
    w.state.editrecord->Item(2)->setSubfields(std::make_shared<colsubfield>());
    auto subs = w.state.editrecord->Item(2)->subfields();
    subs->append(QStringLiteral("|a"), QStringLiteral("李四"));
    subs->append(QStringLiteral("|A"), QStringLiteral("li si"));
    subs->append(QStringLiteral("|7"), QStringLiteral("ba"));
    w.views.refreshfieldnode(row, name);
    ASSERT_EQ(name->childCount(), 2); // the heading's link is hidden
    // A subfield node's tag is its settings key, as when the views were built.
    EXPECT_EQ(name->child(1)->tag().toString(), QStringLiteral("|A1"));
    // New subfield nodes take ids after the highest one in use. The ids of the removed rows aren't
    // given out again, so an old key can't point to a new row.
    EXPECT_EQ(name->child(0)->key(), editing::nodekey(lastId + 1));
    EXPECT_EQ(name->image().toString(), QStringLiteral("update"));
    EXPECT_EQ(w.grid.text(row + 1, ColContent), QStringLiteral("李四"));
    EXPECT_EQ(w.grid.text(row + 1, ColStatus), QStringLiteral("update"));
    // Rebuilt subfield rows start hidden, so a refresh doesn't unfold the field.
    EXPECT_EQ(w.grid.rowHeight(row + 1), 0);
    // The field row and two subfield rows come first, so 801 follows at row + 3; an old row left
    // behind or a row too many removed would shift it.
    EXPECT_EQ(w.grid.text(row + 3, ColTag), QStringLiteral("801"));
    // The selection keeps the last node that was made, here the |A, since the |7 gets none.
    EXPECT_EQ(w.state.selection.newnode, name->child(1));

    // "add" is never overwritten by "update".
    w.tree.setImage(name, QStringLiteral("add"));
    // Marking a subfield also marks its field, but the field's "add" must win: a field that is new
    // stays new however often its subfields change. The subfield itself does take "update".
    w.views.setnodeimage(name->child(0), RowKind::Subfield, RowStatus::Updated);
    EXPECT_EQ(name->image().toString(), QStringLiteral("add"));
    EXPECT_EQ(name->child(0)->image().toString(), QStringLiteral("update"));
}

TEST(RowStatus, AddedRowKeepsItsWordUntilUnmodified)
{
    EditorWorld w;
    w.show(QStringLiteral("usmarc"), makeRecord(QStringLiteral("usmarc"), {{"245", "10", "|ab"}}));
    // Row 2 is the field itself. Its "add" holds against both Updated and Error, and just
    // Unmodified clears it, so a new field isn't mistaken for a changed one.
    w.actions.setrowstatus(2, RowKind::Field, RowStatus::Added);
    w.actions.setrowstatus(2, RowKind::Field, RowStatus::Updated);
    EXPECT_EQ(w.grid.text(2, ColStatus), QStringLiteral("add"));
    w.actions.setrowstatus(2, RowKind::Field, RowStatus::Error);
    EXPECT_EQ(w.grid.text(2, ColStatus), QStringLiteral("add"));
    w.actions.setrowstatus(2, RowKind::Field, RowStatus::Unmodified);
    EXPECT_EQ(w.grid.text(2, ColStatus), QStringLiteral("unmodify"));
    // The kind follows from the row number: row 3 is the subfield below the field in row 2, and
    // row 1 is the record.
    w.actions.setrowkind(3);
    EXPECT_EQ(w.state.selection.chosen.rowkind, RowKind::Subfield);
    w.actions.setrowkind(1);
    EXPECT_EQ(w.state.selection.chosen.rowkind, RowKind::Record);
}

// A loaded subfield row's status cell holds "1", a word that names no status: a
// check's mark colours the row and a check clearing its marks hands the cell's
// own word back, and neither rewrites the cell.
TEST(RowStatus, WordsThatNameNoStatusStay)
{
    EditorWorld w;
    w.show(QStringLiteral("usmarc"), makeRecord(QStringLiteral("usmarc"), {{"245", "10", "|ab"}}));
    ASSERT_EQ(w.grid.text(3, ColStatus), QStringLiteral("1"));
    // A Windows colour holds red in its lowest byte, so 0x00FFFF is yellow, not cyan. The expected
    // value goes through colorFromWin for that reason.
    w.ctx.colours.warncolor = 0x00FFFF;
    w.actions.setrowstatus(3, RowKind::Subfield, RowStatus::Warning);
    EXPECT_EQ(w.grid.text(3, ColStatus), QStringLiteral("1"));
    EXPECT_EQ(w.grid.cellBackColor(3, ColCaption), platform::colorFromWin(0x00FFFF));
    // Passes the cell's own word through statusofword and back. A word that names no status must
    // survive this round trip as it is, or clearing a check's marks would change the row's status.
    w.actions.setrowstatus(3, RowKind::Subfield, editing::statusofword(w.grid.text(3, ColStatus)));
    EXPECT_EQ(w.grid.text(3, ColStatus), QStringLiteral("1"));
    // A real status does replace the "1"; just the marks of a check leave it alone.
    w.actions.setrowstatus(3, RowKind::Subfield, RowStatus::Updated);
    EXPECT_EQ(w.grid.text(3, ColStatus), QStringLiteral("update"));
}

} // namespace

#include "editor/RecordEdits.h"

namespace {

// Both old |b subfields, n and m, are removed and a single |bu goes to the end, so "|bn|cx|bm"
// becomes "|cx|bu" with the number in front untouched.
TEST(RecordEdits, UpdateMarkOf099)
{
    auto record = makeRecord(QStringLiteral("cnmarc"),
                             {{"099", "  ", "|aMRV 1000001|bn|cx|bm"}, {"200", "1 ", "|at"}});
    ASSERT_TRUE(mark099AsUpdate(*record, QStringLiteral("cnmarc")));
    EXPECT_EQ(record->Item(1)->content(), QStringLiteral("|aMRV 1000001|cx|bu"));
    // Without a 099 there is nothing to mark: the function returns false and mustn't create the
    // field or touch another one.
    auto without = makeRecord(QStringLiteral("cnmarc"), {{"200", "1 ", "|at"}});
    EXPECT_FALSE(mark099AsUpdate(*without, QStringLiteral("cnmarc")));
    EXPECT_EQ(without->Item(1)->content(), QStringLiteral("|at"));

    const ColfieldPtr copy = copyRecord(*record, QStringLiteral("cnmarc"));
    ASSERT_EQ(copy->count(), 2);
    // Compares the field pointers, not their contents: the copy must own separate fields, so that
    // an edit to one record can't show up in the other.
    EXPECT_NE(copy->Item(1), record->Item(1));
    EXPECT_EQ(copy->Item(1)->content(), record->Item(1)->content());
}

} // namespace
