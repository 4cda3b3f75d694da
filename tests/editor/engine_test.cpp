// The editing engine on a shown record: the field and subfield edits with
// their placing, indicator and trimming rules, the display of
// authority-controlled fields, the indicator check's box and message, and the
// text of a committed cell.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "RecordInvariant.h"
#include "editor/EditEngine.h"
#include "editing/DocumentRules.h"
#include "editing/NodeKey.h"

#include <QPersistentModelIndex>

#include <functional>

using namespace editor;
using editortest::EditorWorld;
using editortest::makeRecord;
using platform::TreeNode;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

const QString kConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\ncaption=题名\nrepeat=R\nindicator1=0,1\nindicator2=UN\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|e]\nspecialflag=T\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|c]\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\300]\nrepeat=R\nnosubfieldflag=True\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\330]\nrepeat=R\nspecialflag=T\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\nguifan_attr=name\n");

struct EngineWorld : EditorWorld
{
    EditEngine engine{ctx};
    // Views shown through the engine: their rows carry its record document's ids.
    RecordViews views{ctx, engine};

    EngineWorld()
    {
        shownViews = &views;
        EXPECT_TRUE(configure(kConfig));
        show(QStringLiteral("cnmarc"), makeRecord(QStringLiteral("cnmarc"), {{"001", "", "012345"},
                                                                             {"010", "  ", "|a7-01"},
                                                                             {"100", "  ", "|a20260309"},
                                                                             {"200", "1 ", "|a书名|b专著"},
                                                                             {"701", " 0", "|a张三|4著|7ba"}}));
    }
    // The tags and texts of the record, "tag[ind]content" joined by ";".
    QString record() const
    {
        QStringList parts;
        for (const FieldPtr& f : state.editrecord->fields())
            parts << f->id() + QLatin1Char('[') + f->indicator() + QLatin1Char(']') + f->content();
        return parts.join(QLatin1Char(';'));
    }
    int rowOf(TreeNode* node) { return nav.getgridrow(node->key()); }
    TreeNode* subNode(const QString& tag, int index) { return fieldNode(tag)->child(index); }
};

// A field's text committed from the content box (changeFieldText, as the box
// hands it in): the typed leading blanks go, the data keeps its trailing ones, a
// coded field keeps its typed blanks as positions (so blanks before its first
// delimiter are refused, the field kept), and the field keeps its place.
TEST(BoxCommits, FieldText)
{
    struct Case
    {
        const char* name;
        const char* tag;
        const char* typed;
        const char* message;
        const char* record;
    };
    const char* unchanged =
        "001[]012345;010[  ]|a7-01;100[  ]|a20260309;200[1 ]|a书名|b专著;701[ 0]|a张三|4著|7ba";
    const Case cases[] = {
        {"the typed leading blanks go, the data keeps its trailing ones", "200", "  |a新  ", "",
         "001[]012345;010[  ]|a7-01;100[  ]|a20260309;200[1 ]|a新  ;701[ 0]|a张三|4著|7ba"},
        {"a coded field keeps its blanks", "100", "|a2026  0 ", "",
         "001[]012345;010[  ]|a7-01;100[  ]|a2026  0 ;200[1 ]|a书名|b专著;701[ 0]|a张三|4著|7ba"},
        {"a coded field's blanks before its delimiter", "100", " |a2026 ", "请输入|符", unchanged},
        {"the last field keeps its place", "701", "|a李四", "",
         "001[]012345;010[  ]|a7-01;100[  ]|a20260309;200[1 ]|a书名|b专著;701[ 0]|a李四"},
    };
    for (const Case& c : cases) {
        EngineWorld w;
        TreeNode* node = w.fieldNode(QString::fromUtf8(c.tag));
        w.click(node);
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(w.engine.changeFieldText(node, QString::fromUtf8(c.typed), true), message.isEmpty()) << c.name;
        EXPECT_EQ(w.messages.texts().join(QLatin1Char('/')), message) << c.name;
        EXPECT_EQ(w.record(), QString::fromUtf8(c.record)) << c.name;
        EXPECT_EQ(editortest::recordInvariant(w.ctx.settings, w.state, w.grid, w.tree), QString()) << c.name;
    }
}

// The field commands change the record through its document: a tag typed for a
// new field, a delete (of a field, or from a subfield row of its subfield) and the
// pastes of a single field and of a field's rows; the views follow the record.
TEST(FieldCommands, AddDeleteAndPasteThroughTheDocument)
{
    struct Case
    {
        const char* name;
        const char* select;
        std::function<void(EngineWorld&)> run;
        const char* record;
    };
    const auto typeTag = [](const char* tag) {
        return [tag](EngineWorld& w) {
            w.state.pending.add.waits = true;
            w.engine.boxes.tagbox = QString::fromLatin1(tag);
            w.engine.boxes.tagboxmark = QStringLiteral("1");
            bool interactive = true;
            EXPECT_TRUE(w.engine.committag(false, interactive));
        };
    };
    const auto remove = [](EngineWorld& w) { w.engine.deleteSelection(); };
    const Case cases[] = {
        {"a new field at its ordered place", "200", typeTag("330"),
         "001[]012345;010[  ]|a7-01;100[  ]|a20260309;200[1 ]|a书名|b专著;330[  ];701[ 0]|a张三|4著|7ba"},
        {"no indicators without subfields", "200", typeTag("300"),
         "001[]012345;010[  ]|a7-01;100[  ]|a20260309;200[1 ]|a书名|b专著;300[];701[ 0]|a张三|4著|7ba"},
        {"in front of the chosen field of its tag", "200", typeTag("200"),
         "001[]012345;010[  ]|a7-01;100[  ]|a20260309;200[  ];200[1 ]|a书名|b专著;701[ 0]|a张三|4著|7ba"},
        {"delete", "010", remove, "001[]012345;100[  ]|a20260309;200[1 ]|a书名|b专著;701[ 0]|a张三|4著|7ba"},
        {"delete from a subfield row", "200/1", remove,
         "001[]012345;010[  ]|a7-01;100[  ]|a20260309;200[1 ]|a书名;701[ 0]|a张三|4著|7ba"},
        {"paste a single field, then a field's rows", "200",
         [](EngineWorld& w) {
             editing::FieldClip& clip = w.clipboard;
             clip.cliptag = QStringLiteral("330");
             clip.clipindicators = QStringLiteral("1");
             clip.clipcontent = QStringLiteral("|a摘要 ");
             EXPECT_TRUE(w.engine.pasterows());
             clip.cliprows = {{QStringLiteral("题名"), QStringLiteral("200"), QStringLiteral("0_"), QString(),
                               QStringLiteral("|a另一")}};
             w.click(w.fieldNode(QStringLiteral("200")));
             EXPECT_TRUE(w.engine.pasterows());
         },
         "001[]012345;010[  ]|a7-01;100[  ]|a20260309;200[0 ]|a另一;200[1 ]|a书名|b专著;330[  ]|a摘要 ;"
         "701[ 0]|a张三|4著|7ba"},
    };
    for (const Case& c : cases) {
        EngineWorld w;
        const QString select = QString::fromUtf8(c.select);
        w.click(select.contains(QLatin1Char('/')) ? w.subNode(select.left(3), select.mid(4).toInt())
                                                  : w.fieldNode(select));
        c.run(w);
        EXPECT_EQ(w.record(), QString::fromUtf8(c.record)) << c.name;
        EXPECT_EQ(editortest::recordInvariant(w.ctx.settings, w.state, w.grid, w.tree), QString()) << c.name;
    }
}

// The subfield edits through the document: a new subfield from the code box (in
// front of the selected one, behind the field's last, its data trimmed by its
// flag), and a pasted subfield (in front of the selected one, its data as
// copied). Data typed into a subfield's cell: commit_test's content cells.
TEST(SubfieldEdits, NewTypedAndPasted)
{
    struct Case
    {
        const char* name;
        const char* select;
        std::function<void(EngineWorld&)> run;
        const char* content;
    };
    const auto add = [](const char* code, const char* data) {
        return [code, data](EngineWorld& w) {
            w.state.pending.add.waits = true;
            w.engine.boxes.codebox = QString::fromUtf8(code);
            w.engine.boxes.codeboxmark = QStringLiteral("1");
            w.engine.boxes.contentbox = QString::fromUtf8(data);
            bool interactive = true;
            EXPECT_TRUE(w.engine.commitsubfield(false, interactive));
        };
    };
    const auto paste = [](EngineWorld& w) {
        w.clipboard.cliptag = QStringLiteral("200");
        w.clipboard.clipcode = QStringLiteral("|c");
        w.clipboard.clipcontent = QStringLiteral("贴 ");
        EXPECT_TRUE(w.engine.pasterows());
        EXPECT_EQ(editortest::recordInvariant(w.ctx.settings, w.state, w.grid, w.tree), QString());
    };
    const Case cases[] = {
        {"new behind the field's last", "200", add("|c", "副 "), "|a书名|b专著|c副 "},
        {"new in front of the selected one", "200/1", add("|c", "副"), "|a书名|c副|b专著"},
        {"new, its blanks kept by its flag", "200", add("|e", " 新 "), "|a书名|b专著|e 新 "},
        {"pasted in front of the selected one", "200/1", paste, "|a书名|c贴 |b专著"},
    };
    for (const Case& c : cases) {
        EngineWorld w;
        const QString select = QString::fromUtf8(c.select);
        const QString tag = select.left(3);
        w.click(select.size() > 3 ? w.subNode(tag, select.mid(4).toInt()) : w.fieldNode(tag));
        c.run(w);
        EXPECT_EQ(w.state.editrecord->Item(4)->content(), QString::fromUtf8(c.content)) << c.name;
        EXPECT_EQ(w.grid.text(w.rowOf(w.fieldNode(tag)), ColContent), QString::fromUtf8(c.content)) << c.name;
    }
}

TEST(SubfieldEdits, DeletingTheOnlySubfieldAndLinkedDisplay)
{
    EngineWorld w;
    // A deleted subfield's place is remembered.
    w.click(w.subNode(QStringLiteral("200"), 0));
    w.engine.deleteSelection();
    EXPECT_EQ(w.engine.lastdeletedsubfield(), 1);

    // Removing the only subfield takes the field: no file could hold it.
    EngineWorld one;
    one.click(one.subNode(QStringLiteral("010"), 0));
    one.engine.deleteSelection();
    EXPECT_EQ(one.record(),
              QStringLiteral("001[]012345;100[  ]|a20260309;200[1 ]|a书名|b专著;701[ 0]|a张三|4著|7ba"));
    EXPECT_EQ(editortest::recordInvariant(one.ctx.settings, one.state, one.grid, one.tree), QString());

    // An authority-controlled field shows its text without the link subfield.
    EngineWorld linked;
    TreeNode* heading = linked.subNode(QStringLiteral("701"), 0);
    linked.click(heading);
    bool resplit = false;
    EXPECT_TRUE(linked.engine.changeSubfieldData(heading, QStringLiteral("李四"), resplit));
    EXPECT_EQ(linked.state.editrecord->Item(5)->content(), QStringLiteral("|a李四|4著|7ba"));
    EXPECT_EQ(linked.grid.text(linked.rowOf(linked.fieldNode(QStringLiteral("701"))), ColContent),
              QStringLiteral("|a李四|4著"));
}

// A field shown again from the record keeps the node and row of every subfield it
// still holds (a node held across the show stays good, a row the cataloguer opened
// stays open): only the gone ones go, the new ones come in at their place (one alone
// shown as added, more as updated) and the moved ones move, shown as updated.
TEST(SubfieldEdits, AShowKeepsTheNodesOfSubfieldsStillHeld)
{
    struct Case
    {
        const char* name;
        const char* moveInFront; // "b a": the document moves $b in front of $a first
        const char* text;        // the field's text then answered
        const char* newStatus;   // the status of each new row; "" none comes
        const char* movedStatus; // the status of $b's row; "" it stays where it was
    };
    const Case cases[] = {
        {"two came behind", "", "|a书名|b专著|c一|c二", "update", ""},
        {"one came behind", "", "|a书名|b专著|c一", "add", ""},
        {"one went", "", "|a书名", "", ""},
        {"one moved", "b a", "|b专著|a书名", "", "update"},
    };
    for (const Case& c : cases) {
        EngineWorld w;
        TreeNode* field = w.fieldNode(QStringLiteral("200"));
        editing::RecordDocument& doc = w.engine.document();
        const FieldPtr held = w.state.editrecord->Item(4);
        const qint64 a = qint64(doc.idOf(*held->subfields()->Item(1)));
        const qint64 b = qint64(doc.idOf(*held->subfields()->Item(2)));
        const QPersistentModelIndex aNode(w.tree.modelIndex(w.tree.find(editing::nodekey(a))));
        const QPersistentModelIndex bNode(w.tree.modelIndex(w.tree.find(editing::nodekey(b))));
        w.grid.setRowHeight(w.rowOf(w.subNode(QStringLiteral("200"), 0)), -1); // $a's row opened
        if (*c.moveInFront) {
            ASSERT_TRUE(doc.moveSubfield(editing::ItemId(b), editing::ItemId(a)).accepted) << c.name;
            w.state.editrecord = doc.recordHandle();
        }
        EXPECT_TRUE(w.engine.answerheading(field, QString::fromUtf8(c.text))) << c.name;
        EXPECT_EQ(editortest::recordInvariant(w.ctx.settings, w.state, w.grid, w.tree), QString()) << c.name;
        EXPECT_EQ(w.state.editrecord->Item(4)->content(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_TRUE(aNode.isValid() && w.tree.nodeOf(aNode) == w.tree.find(editing::nodekey(a))) << c.name;
        EXPECT_NE(w.grid.rowHeight(w.nav.getgridrow(editing::nodekey(a))), 0) << c.name;
        const bool bHeld = QString::fromUtf8(c.text).contains(QLatin1String("|b"));
        EXPECT_EQ(bNode.isValid() && w.tree.nodeOf(bNode) == w.tree.find(editing::nodekey(b)), bHeld) << c.name;
        if (*c.movedStatus) {
            EXPECT_EQ(w.grid.text(w.nav.getgridrow(editing::nodekey(b)), ColStatus),
                      QString::fromUtf8(c.movedStatus))
                << c.name;
        }
        for (int i = 0; i < field->childCount(); ++i) {
            const qint64 id = editing::keyrowid(field->child(i)->key());
            if (id != a && id != b) {
                EXPECT_EQ(w.grid.text(w.nav.getgridrow(field->child(i)->key()), ColStatus),
                          QString::fromUtf8(c.newStatus))
                    << c.name;
            }
        }
    }
}

// A field's subfields refreshed from the record (an authority pick without the
// engine, the cataloguing source's stamp) keep the node and row of every subfield
// still held: the selected one stays selected, its opened row open; every subfield
// row then shows what the record holds, marked changed.
TEST(SubfieldEdits, ARefreshKeepsTheNodesOfSubfieldsStillHeld)
{
    struct Case
    {
        const char* name;
        const char* inFront; // a subfield the record takes in front of $a in place; "" none
        bool aGoes;          // $a is taken out of the record in place
        const char* shown;   // the codes the field's subfield rows then show
    };
    const Case cases[] = {
        {"unchanged", "", false, "|a|b"},
        {"one put in front", "|c", false, "|c|a|b"},
        {"the selected went", "", true, "|b"},
    };
    for (const Case& c : cases) {
        EngineWorld w;
        TreeNode* field = w.fieldNode(QStringLiteral("200"));
        const ColsubfieldPtr subs = w.state.editrecord->Item(4)->subfields();
        const qint64 a = qint64(w.engine.document().idOf(*subs->Item(1)));
        TreeNode* selected = w.subNode(QStringLiteral("200"), 0);
        w.click(selected);
        const QPersistentModelIndex aNode(w.tree.modelIndex(selected));
        w.grid.setRowHeight(w.rowOf(selected), -1); // $a's row opened
        if (*c.inFront)
            subs->insert(QString::fromUtf8(c.inFront), QStringLiteral("一"), 1);
        if (c.aGoes)
            subs->remove(1, true);
        w.state.editrecord->Item(4)->setContent(w.state.editrecord->Item(4)->contentrefresh());
        // The field's own row is the caller's, as the stamp shows it.
        w.grid.setText(w.rowOf(field), ColContent, w.state.editrecord->Item(4)->content());
        w.views.refreshfieldnode(w.rowOf(field), field);
        EXPECT_EQ(editortest::recordInvariant(w.ctx.settings, w.state, w.grid, w.tree), QString()) << c.name;
        QString shown;
        for (int i = 0; i < field->childCount(); ++i) {
            const int row = w.rowOf(field->child(i));
            shown += w.grid.text(row, ColCode);
            EXPECT_EQ(w.grid.text(row, ColStatus), QStringLiteral("update")) << c.name << " " << i;
        }
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(field->image().toString(), QStringLiteral("update")) << c.name;
        TreeNode* aNow = w.tree.find(editing::nodekey(a));
        EXPECT_EQ(aNode.isValid() && w.tree.nodeOf(aNode) == aNow, !c.aGoes) << c.name;
        EXPECT_EQ(w.state.selection.chosen.currentnode, aNow) << c.name;
        if (aNow) {
            EXPECT_NE(w.grid.rowHeight(w.rowOf(aNow)), 0) << c.name;
        }
    }
}

TEST(IndicatorCommit, BoxGridAndMessage)
{
    EngineWorld w;
    w.click(w.fieldNode(QStringLiteral("200")));
    w.engine.boxes.tagbox = QStringLiteral("200");
    EXPECT_TRUE(w.engine.checkindicator(QStringLiteral("200"), QStringLiteral("0"), true));
    EXPECT_EQ(w.engine.boxes.indicatorbox, QStringLiteral("0 "));
    w.state.layout.fullscreen = true;
    EXPECT_TRUE(w.engine.checkindicator(QStringLiteral("200"), QStringLiteral("1"), true));
    EXPECT_EQ(w.grid.text(w.state.selection.chosen.cursorrow, ColIndicators), QStringLiteral("1_"));
    EXPECT_FALSE(w.engine.checkindicator(QStringLiteral("200"), QStringLiteral("2 "), false));
    EXPECT_TRUE(w.messages.shown.isEmpty());
    EXPECT_FALSE(w.engine.checkindicator(QStringLiteral("200"), QStringLiteral("2 "), true));
    ASSERT_EQ(w.messages.shown.size(), 1);
    EXPECT_EQ(w.messages.shown.first().text,
              QStringLiteral("200指示符输入有误\n指示符1取值范围:0,1\n指示符2取值范围:UN\n"));
}

TEST(RowKind, OnlyTheFirstRowIsTheRecordRow)
{
    EngineWorld w;
    const int row200 = w.rowOf(w.fieldNode(QStringLiteral("200")));
    w.grid.setText(row200, ColCaption, QString());
    struct Case
    {
        int row;
        RowKind before;
        RowKind kind;
    };
    const Case cases[] = {{1, RowKind::None, RowKind::Record},
                          {row200, RowKind::None, RowKind::Field},
                          {row200 + 1, RowKind::None, RowKind::Subfield},
                          {w.grid.rows() + 3, RowKind::Field, RowKind::Field}};
    for (const Case& c : cases) {
        w.state.selection.chosen.rowkind = c.before;
        w.engine.setrowkind(c.row);
        EXPECT_EQ(w.state.selection.chosen.rowkind, c.kind) << c.row;
    }
}

TEST(SplitFieldText, RefusalIsShown)
{
    EngineWorld w;
    EXPECT_EQ(w.engine.splitfieldtext(QStringLiteral(" |a x "), QStringLiteral("200")), QStringLiteral("|ax "));
    EXPECT_TRUE(w.messages.shown.isEmpty());
    EXPECT_FALSE(w.engine.splitfieldtext(QStringLiteral("|ax|"), QStringLiteral("200")).has_value());
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("字段内容有误，无法识别子字段")});
}

TEST(CleanEditText, EditorAndCellTexts)
{
    struct Case
    {
        bool fromcell;
        int col;
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {false, ColTag, "245\r\n", "245"}, {false, ColCode, "ab", "a"}, {false, ColContent, "ab", "ab"},
        {true, ColCode, "|b", "b"},        {true, ColCode, "B ", "B"},  {true, ColCode, "x ", "x"},
        {true, ColCode, "c", "c"},         {true, ColCode, "|A", "A"},  {true, ColContent, "|b x", "|b x"},
    };
    EngineWorld w;
    w.click(w.fieldNode(QStringLiteral("200")));
    const int row = w.state.selection.chosen.cursorrow;
    for (const Case& c : cases) {
        // From the cell: the cursor's cell, as the cell cycle hands it in.
        w.state.selection.chosen.cursorcol = c.fromcell ? c.col : int(ColContent);
        w.engine.boxes.celleditor = QString::fromUtf8(c.text);
        w.engine.boxes.celltext = {row, c.col, QString::fromUtf8(c.text)};
        EXPECT_EQ(w.engine.cleanedittext(c.col, c.fromcell), QString::fromUtf8(c.result)) << c.text;
    }
    // A text handed in for another cell is no text typed into the cursor's: the text
    // on entry stands.
    w.state.selection.chosen.cursorcol = ColContent;
    w.state.pending.cellentrytext = QStringLiteral("|a书名|b专著");
    w.engine.boxes.celltext = {row + 1, ColContent, QStringLiteral("|a别的")};
    EXPECT_EQ(w.engine.cleanedittext(ColContent, true), QStringLiteral("|a书名|b专著"));
}

} // namespace
