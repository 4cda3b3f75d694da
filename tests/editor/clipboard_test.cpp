// The field clipboard across two windows: a field with its subfields copied
// in one and pasted in the other, a single field and a single subfield, the
// refusals (selection, missing definition, non-repeatable field and subfield,
// 099, the heading of a linked field, the record row), and after each paste
// record, tree and grid agree and row ids stay unique.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "editing/DocumentRules.h"
#include "editing/WaitingRow.h"

#include <random>

using namespace editor;
using editortest::expectViewsAgree;
using editortest::makeRecord;
using editortest::recordText;
using editortest::Window;
using platform::TreeNode;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

const QString kConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\001]\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\099]\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|a]\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|A1]\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|e]\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\300]\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\nrepeat=R\nguifan_attr=name\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701\\|c]\nrepeat=R\n");

// The clipboard as a copy leaves it: rows, or a single field or subfield.
void fillClipboard(editing::FieldClip& clip, const QList<QStringList>& rows, const char* tag, const char* code,
                   const char* indicators, const QString& content)
{
    clip = editing::FieldClip();
    clip.cliprows = rows;
    clip.cliptag = QString::fromUtf8(tag);
    clip.clipcode = QString::fromUtf8(code);
    clip.clipindicators = QString::fromUtf8(indicators);
    clip.clipcontent = content;
}

TEST(FieldClipboard, FieldWithSubfieldsFromOneWindowIntoAnother)
{
    Window source(kConfig, {{"200", "1 ", "|a书名|b专著"}, {"300", "  ", "|a附注"}});
    const int row300 = source.rowOf(source.fieldNode(QStringLiteral("300")));
    source.engine.copyrows(row300);

    Window target(kConfig, {{"001", "", "x"}, {"200", "1 ", "|a别的"}, {"300", "  ", "|a旧"}});
    target.ctx.services.clipboard = &source.clipboard; // the program hands both windows its one
    target.click(target.fieldNode(QStringLiteral("300")));
    ASSERT_TRUE(target.engine.pasterows());
    EXPECT_EQ(recordText(target), QStringLiteral("001 x;200 |a别的;300 |a附注;300 |a旧"));
    expectViewsAgree(target, "field paste");
    // The pasted field is selected and marked added; its node is new.
    const int pasted = target.state.selection.chosen.currentrow;
    EXPECT_EQ(target.grid.text(pasted, ColStatus), QStringLiteral("add"));
    EXPECT_EQ(target.grid.text(pasted + 1, ColStatus), QStringLiteral("add"));
    EXPECT_EQ(target.state.selection.chosen.currentnode->image().toString(), QStringLiteral("add"));

    // The clipboard is unchanged by a paste and outlives the window it came from.
    ASSERT_TRUE(target.engine.pasterows());
    expectViewsAgree(target, "second paste");
}

TEST(FieldClipboard, SingleFieldAndSubfield)
{
    Window w(kConfig, {{"200", "1 ", "|a书名|b专著"}, {"701", " 0", "|a张三|4著"}});
    editing::FieldClip& clip = w.clipboard;
    clip.cliptag = QStringLiteral("300");
    clip.clipindicators = QStringLiteral("  ");
    clip.clipcontent = QStringLiteral("|a附注");
    w.click(w.fieldNode(QStringLiteral("701")));
    ASSERT_TRUE(w.engine.pasterows());
    EXPECT_EQ(recordText(w), QStringLiteral("200 |a书名|b专著;300 |a附注;701 |a张三|4著"));
    expectViewsAgree(w, "single field");

    clip.cliptag = QStringLiteral("200");
    clip.clipindicators.clear();
    clip.clipcode = QStringLiteral("|e");
    clip.clipcontent = QStringLiteral("副题");
    w.click(w.fieldNode(QStringLiteral("200"))->child(1));
    ASSERT_TRUE(w.engine.pasterows());
    EXPECT_EQ(w.state.editrecord->Item(1)->content(), QStringLiteral("|a书名|e副题|b专著"));
    expectViewsAgree(w, "subfield in front of the selected one");

    w.click(w.fieldNode(QStringLiteral("200")));
    ASSERT_TRUE(w.engine.pasterows());
    EXPECT_EQ(w.state.editrecord->Item(1)->content(), QStringLiteral("|a书名|e副题|b专著|e副题"));
    expectViewsAgree(w, "subfield after the last one");
}

// A copy takes the item the selection stands for as the record holds it: not
// the row's shown text (which drops a tab) nor what the boxes hold untaken, and
// a field copied whole carries its rows with the captions the window shows.
TEST(FieldClipboard, CopyTakesTheRecordsItem)
{
    struct Case
    {
        const char* name;
        bool fullscreen;
        const char* select;
        const char* boxContent; // what the content box holds when it is no copy of the record
        const char* code;
        const char* content;
    };
    const Case cases[] = {
        {"subfield row showing its data without the tab", true, "200/1", "", "|e", "副\t题"},
        {"subfield in the boxes, changed but not taken", false, "200/1", "改过", "|e", "副\t题"},
        {"field without subfields in the boxes", false, "001", "y", "", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(kConfig, {{"001", "", "x"}, {"200", "1 ", "|a书名|e副\t题"}});
        w.state.layout.fullscreen = c.fullscreen;
        const QString select = QString::fromUtf8(c.select);
        w.click(select.size() > 3 ? w.fieldNode(select.left(3))->child(select.mid(4).toInt())
                                  : w.fieldNode(select));
        if (!c.fullscreen) {
            w.engine.boxes.tagbox = select.left(3);
            w.engine.boxes.contentbox = QString::fromUtf8(c.boxContent);
        }
        w.engine.copySelection();
        const editing::FieldClip& clip = w.clipboard;
        EXPECT_TRUE(clip.cliprows.isEmpty());
        EXPECT_EQ(clip.cliptag, select.left(3));
        EXPECT_EQ(clip.clipcode, QString::fromUtf8(c.code));
        EXPECT_EQ(clip.clipcontent, QString::fromUtf8(c.content));
    }

    Window w(kConfig, {{"200", "1 ", "|a书名|e副"}});
    w.click(w.fieldNode(QStringLiteral("200")));
    w.engine.copySelection();
    const QList<QStringList> want = {
        {w.grid.text(2, ColCaption), QStringLiteral("200"), QStringLiteral("1 "), QString(),
         QStringLiteral("|a书名|e副")},
        {w.grid.text(3, ColCaption), QString(), QString(), QStringLiteral("|a"), QStringLiteral("书名")},
        {w.grid.text(4, ColCaption), QString(), QString(), QStringLiteral("|e"), QStringLiteral("副")}};
    EXPECT_EQ(w.clipboard.cliprows, want);
}

// A subfield of an upper-case code (its node keyed "|A1") is found in the record
// like any other: copied, pasted in front of, and given new data.
TEST(FieldClipboard, UpperCaseCodesAreFoundByTheirKeyForm)
{
    Window w(kConfig, {{"200", "1 ", "|a书名|Ashu|e副"}});
    w.state.layout.fullscreen = true;
    TreeNode* pinyin = w.fieldNode(QStringLiteral("200"))->child(1);
    w.click(pinyin);
    w.engine.copySelection();
    EXPECT_EQ(w.clipboard.clipcode, QStringLiteral("|A"));
    EXPECT_EQ(w.clipboard.clipcontent, QStringLiteral("shu"));

    fillClipboard(w.clipboard, {}, "200", "|e", "", QStringLiteral("又"));
    w.click(pinyin);
    ASSERT_TRUE(w.engine.pasterows());
    EXPECT_EQ(w.state.editrecord->Item(1)->content(), QStringLiteral("|a书名|e又|Ashu|e副"));
    expectViewsAgree(w, "pasted in front of an upper-case code");

    bool resplit = false;
    ASSERT_TRUE(w.engine.changeSubfieldData(w.fieldNode(QStringLiteral("200"))->child(2),
                                            QStringLiteral("shu ming"), resplit));
    EXPECT_EQ(w.state.editrecord->Item(1)->content(), QStringLiteral("|a书名|e又|Ashu ming|e副"));
    expectViewsAgree(w, "data of an upper-case code");
}

// What a field paste writes: the indicators with blanks where the grid shows "_"
// (as the clipboard may hold them), and the data as copied, trailing blanks kept.
TEST(FieldClipboard, PastedFieldBytes)
{
    struct Case
    {
        const char* name;
        QList<QStringList> rows;
        const char* tag;
        const char* indicators;
        const char* content;
        const char* wantIndicators;
        const char* wantContent;
    };
    const Case cases[] = {
        {"single field, marks for blanks", {}, "300", "_1", "|a附注  ", " 1", "|a附注  "},
        {"single field, no indicators given", {}, "300", "", "|a附注 ", "  ", "|a附注 "},
        {"copied rows, marks for blanks",
         {{QString(), QStringLiteral("300"), QStringLiteral("1_"), QString(), QStringLiteral("|a一 |b二  ")}},
         "   ",
         "",
         "",
         "1 ",
         "|a一 |b二  "},
    };
    for (const Case& c : cases) {
        Window w(kConfig, {{"200", "1 ", "|a书名"}, {"701", " 0", "|a张三|4著"}});
        fillClipboard(w.clipboard, c.rows, c.tag, "", c.indicators, QString::fromUtf8(c.content));
        w.click(w.fieldNode(QStringLiteral("701")));
        ASSERT_TRUE(w.engine.pasterows()) << c.name;
        const FieldPtr pasted = w.state.editrecord->Item(2);
        EXPECT_EQ(pasted->id(), QStringLiteral("300")) << c.name;
        EXPECT_EQ(pasted->indicator(), QString::fromUtf8(c.wantIndicators)) << c.name;
        EXPECT_EQ(pasted->content(), QString::fromUtf8(c.wantContent)) << c.name;
        expectViewsAgree(w, c.name);
    }
}

// A field pasted while an add waits: its rows above the waiting blank row move it
// off the place the add opened it at, and giving the add up takes that row away,
// never the row now standing where it was.
TEST(FieldClipboard, PastedAboveAWaitingAdd)
{
    const QString config = QStringLiteral(
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\001]\nrepeat=NR\n"
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nrepeat=NR\nindicator1=0,1\nindicator2=UN\n"
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|e]\nrepeat=R\n");
    for (const bool subfield : {false, true}) {
        const char* what = subfield ? "a new subfield waiting" : "a new field waiting";
        Window w(config, {{"200", "1 ", "|a书名"}, {"300", "  ", "|a附注"}});
        w.state.layout.fullscreen = true;
        // The new field's row opens above the 300's; the new subfield's behind the 200's |a.
        w.click(w.fieldNode(subfield ? QStringLiteral("200") : QStringLiteral("300")));
        subfield ? w.engine.addSubfield() : w.engine.addField();
        ASSERT_TRUE(w.state.pending.add.waits) << what;
        fillClipboard(w.clipboard, {}, "001", "", "", QStringLiteral("x"));
        ASSERT_TRUE(w.engine.pasterows()) << what;
        w.engine.finishgridedit(); // a command's commit gives the untouched add up
        EXPECT_FALSE(w.state.pending.add.waits) << what;
        EXPECT_EQ(editing::findwaitingrow(w.grid), 0) << what;
        EXPECT_EQ(recordText(w), QStringLiteral("001 x;200 |a书名;300 |a附注")) << what;
        expectViewsAgree(w, what);
    }
}

TEST(FieldClipboard, Refusals)
{
    struct Case
    {
        const char* name;
        const char* select;
        QList<QStringList> rows;
        const char* tag;
        const char* code;
        const char* indicators;
        const char* message;
    };
    const QStringList row200 = {QString(), QStringLiteral("200"), QStringLiteral("1_"), QString(),
                                QStringLiteral("|ax")};
    const QStringList row099 = {QString(), QStringLiteral("099"), QStringLiteral("__"), QString(),
                                QStringLiteral("|a1")};
    const QStringList row500 = {QString(), QStringLiteral("500"), QStringLiteral("__"), QString(),
                                QStringLiteral("|a1")};
    const Case cases[] = {
        {"field onto a subfield row", "200/0", {row500}, "   ", "", "", "字段不可粘贴为子字段"},
        {"no definition", "200", {row500}, "   ", "", "", "找不到该字段设置"},
        {"non-repeatable field", "701", {row200}, "   ", "", "", "不能添加重复字段"},
        {"099 from copied rows", "701", {row099}, "   ", "", "", "不可粘贴099字段!"},
        {"empty clipboard", "200", {}, "   ", "", "", ""},
        {"single non-repeatable field", "701", {}, "200", "", "1 ", "不能添加重复字段"},
        {"non-repeatable subfield", "200", {}, "200", "|a", "", "不能添加重复子字段"},
        {"upper-case code by its key form", "200", {}, "200", "|A", "", "不能添加重复子字段"},
        {"subfield onto the record row", "", {}, "200", "|e", "", ""},
        {"into the heading of a linked field", "701/0", {}, "701", "|c", "", ""},
    };
    for (const Case& c : cases) {
        Window w(kConfig, {{"200", "1 ", "|a书名|Ashu"}, {"701", " 0", "|a张三|3MRV  0001|4著"}});
        fillClipboard(w.clipboard, c.rows, c.tag, c.code, c.indicators, QStringLiteral("x"));
        const QString select = QString::fromUtf8(c.select);
        TreeNode* node = select.isEmpty()    ? w.nav.rootNode()
                         : select.size() > 3 ? w.fieldNode(select.left(3))->child(select.mid(4).toInt())
                                             : w.fieldNode(select);
        w.click(node);
        const QString before = recordText(w);
        const int rows = w.grid.rows();
        EXPECT_FALSE(w.engine.pasterows()) << c.name;
        EXPECT_EQ(w.messages.texts().join(QLatin1Char('/')), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(recordText(w), before) << c.name;
        EXPECT_EQ(w.grid.rows(), rows) << c.name;
    }
}

} // namespace

namespace {

// A seeded run of copies, pastes and control numbers at random selections keeps
// record, tree and grid in step, also where refusals come in between.
TEST(FieldClipboard, RandomPastesKeepTheViewsInStep)
{
    Window w(kConfig, {{"001", "", "x"},
                       {"099", "  ", "|amrvs1|bn"},
                       {"200", "1 ", "|a书名|Ashu|e副"},
                       {"300", "  ", "|a一"},
                       {"300", "  ", "|a二"},
                       {"701", " 0", "|a张三|3MRV  0001|4著"}});
    std::mt19937 random(20261215);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int step = 0; step < 200; ++step) {
        TreeNode* root = w.nav.rootNode();
        TreeNode* field = root->child(pick(root->childCount()));
        const int kind = pick(4);
        if (kind == 0) {
            const int row = w.rowOf(field);
            w.engine.copyrows(row);
        } else if (kind == 1 && field->childCount() > 0) {
            editing::FieldClip& clip = w.clipboard;
            clip.cliprows.clear();
            TreeNode* sub = field->child(pick(field->childCount()));
            clip.cliptag = TreeNavigator::nodeTag(field);
            clip.clipcode = w.grid.text(w.rowOf(sub), ColCode);
            clip.clipindicators.clear();
            clip.clipcontent = w.grid.text(w.rowOf(sub), ColContent);
        } else if (kind == 2) {
            w.click(pick(3) == 0 || field->childCount() == 0 ? field : field->child(pick(field->childCount())));
            w.engine.pasterows();
        } else {
            w.engine.writecontrolnumber(QStringLiteral("MRV %1").arg(step));
        }
        expectViewsAgree(w, "random step");
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "at step " << step;
            return;
        }
    }
    EXPECT_GT(w.state.editrecord->count(), 6); // the run did paste
}

} // namespace
