// The insertion engine on a shown record: new fields in front of the selected
// field or at the end, replaced fields, the holdings link, the pinyin slot
// rule, related subfields, authority links cut from a new field's text,
// Russian captions and row ids; after each call record, tree and grid agree.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "editor/FieldInsertion.h"

using namespace editor;
using editortest::expectViewsAgree;
using editortest::recordText;
using editortest::Window;
using platform::TreeNode;

namespace {

// Registered through an initialiser so that it happens before the tests start; Google Test owns
// the object from then on.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The differences between the sections matter. Both 200 and 300 have a cncaption, but only 300 has
// Rusupdate=True, which the Russian captions test relies on. The |a caption under 300 is the one
// expected on the new subfield row.
const QString kConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\ncaption=题名\ncncaption=Заглавие\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\300]\ncaption=附注\ncncaption=Примечание\n"
    "Rusupdate=True\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\300\\|a]\ncaption=附注内容\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\ncaption=个人名称\nguifan_attr=name\n");

// Each call builds a fresh window, so no case sees another's changes. The fields are in tag order,
// and the places of the 200 and the 701, second and third, are used as indexes in SubfieldModes.
Window sample()
{
    return Window(
        kConfig,
        {{"001", "", "x"}, {"200", "1 ", "|a书名|b专著|f张三"}, {"701", " 0", "|a张三"}, {"905", "  ", "|aMRV"}});
}

TEST(FieldInsertion, PinyinSlotsAndLinkCuts)
{
    const QStringList codes = {QStringLiteral("|a"), QStringLiteral("|b"), QStringLiteral("|c")};
    struct Case
    {
        int p;
        const char* code;
        int position;
        bool exists;
    };
    // p is the one-based place of the subfield that was transcribed, and position 0 means that
    // there is no slot. Normally the slot is p + 1, and for |X it is p + 2, so p = 1 gives 3.
    // Behind the last subfield, p = 3, |C fits at 4 but |A is refused. Values of p outside the
    // list, 0 and 4, are refused too.
    const Case cases[] = {
        {1, "|A", 2, false}, {1, "|B", 2, true},  {1, "|X", 3, false}, {2, "|X", 4, false},
        {3, "|C", 4, false}, {3, "|A", 0, false}, {0, "|A", 0, false}, {4, "|A", 0, false},
    };
    const QStringList withPinyin = {QStringLiteral("|a"), QStringLiteral("|B")};
    for (const Case& c : cases) {
        // The |B case gets a list that already holds |B right behind |a, so the slot is found and
        // exists tells the caller to replace and not to insert.
        const PinyinSlot slot = pinyinslot(c.code == QLatin1String("|B") ? withPinyin : codes, c.p,
                                           QString::fromUtf8(c.code));
        EXPECT_EQ(slot.position, c.position) << c.p << c.code;
        EXPECT_EQ(slot.exists, c.exists) << c.p << c.code;
    }
    EXPECT_EQ(transcribedcode(QStringLiteral("|X")), QStringLiteral("|x"));
    // The text is cut at the first |7 and all that follows is dropped, not only the links: in the
    // next line |4著 goes as well.
    EXPECT_EQ(cutatlinks(QStringLiteral("|a张三|7ba|7ca")), QStringLiteral("|a张三"));
    EXPECT_EQ(cutatlinks(QStringLiteral("|a张三|7ba|4著")), QStringLiteral("|a张三"));
    EXPECT_EQ(cutatlinks(QStringLiteral("|a张三")), QStringLiteral("|a张三"));
}

TEST(FieldInsertion, FieldModes)
{
    struct Case
    {
        const char* name;
        const char* select; // tag of the selected field, "" the record node, "|" a subfield
        const char* tag;
        const char* code;
        const char* content;
        const char* mode;
        int occurrence;
        bool changed;
        const char* record;
    };
    // The occurrence decides between replacing and adding: 701 with 2 finds only one 701 and adds
    // another, while 200 with -3 counts as the first and is replaced. Blanks differ by kind of
    // text: replaced field content loses only the leading one, a control number loses both. The
    // holdings link puts its content into the selected 905, whose tag stays, although 920 was
    // asked for.
    const Case cases[] = {
        {"new field in front of the selection", "701", "300", "", "|a附注", "addnewfield", 1, true,
         "001 x;200 |a书名|b专著|f张三;300 |a附注;701 |a张三;905 |aMRV"},
        {"out of tag order there the record places it", "200", "701", "", "|a李四", "addnewfield", 2, true,
         "001 x;200 |a书名|b专著|f张三;701 |a张三;701 |a李四;905 |aMRV"},
        {"record node appends", "", "998", "", "|a1", "addnewfield", 1, true,
         "001 x;200 |a书名|b专著|f张三;701 |a张三;905 |aMRV;998 |a1"},
        {"subfield selected adds nothing", "|", "300", "", "|a附注", "addnewfield", 1, false,
         "001 x;200 |a书名|b专著|f张三;701 |a张三;905 |aMRV"},
        {"found field replaced, negative occurrence is the first", "905", "200", "", " |a新书名|f李四 ",
         "addnewfield", -3, true, "001 x;200 |a新书名|f李四 ;701 |a张三;905 |aMRV"},
        {"control number into 099 with its code, trimmed", "200", "099", "|a", " MRV 7 ", "addnewfield", 1, true,
         "001 x;099 |aMRV 7;200 |a书名|b专著|f张三;701 |a张三;905 |aMRV"},
        {"control number replaces 001", "200", "001", "", "MRV 7", "controlnumber", 1, true,
         "001 MRV 7;200 |a书名|b专著|f张三;701 |a张三;905 |aMRV"},
        {"linked field loses its links", "905", "701", "", "|a李四|7ba|7ca", "addnewfield", 2, true,
         "001 x;200 |a书名|b专著|f张三;701 |a张三;701 |a李四;905 |aMRV"},
        {"holdings link replaces the selected field", "905", "920", "", "|aMRV|z", "addrelate_gc", 1, true,
         "001 x;200 |a书名|b专著|f张三;701 |a张三;905 |aMRV|z"},
        {"holdings link without a field in the block", "200", "920", "", "|aMRV|z", "addrelate_gc", 2, false,
         "001 x;200 |a书名|b专著|f张三;701 |a张三;905 |aMRV"},
        {"unknown mode", "200", "300", "", "|a附注", "append", 1, false,
         "001 x;200 |a书名|b专著|f张三;701 |a张三;905 |aMRV"},
    };
    for (const Case& c : cases) {
        Window w = sample();
        const QString select = QString::fromUtf8(c.select);
        // An empty select means the record node, and | means the second child of the 200, its |b,
        // since child counts from zero.
        TreeNode* node = select.isEmpty()               ? w.nav.rootNode()
                         : select == QLatin1String("|") ? w.fieldNode(QStringLiteral("200"))->child(1)
                                                        : w.fieldNode(select);
        // The click has to come first: the engine works from the window's selection as well as
        // from the key it is given.
        w.click(node);
        EXPECT_EQ(w.engine.insertfield(QString::fromUtf8(c.tag), QString::fromUtf8(c.code),
                                       QString::fromUtf8(c.content), QString::fromUtf8(c.mode), c.occurrence,
                                       node->key(), QStringLiteral(" 0")),
                  c.changed)
            << c.name;
        EXPECT_EQ(recordText(w), QString::fromUtf8(c.record)) << c.name;
        expectViewsAgree(w, c.name);
        if (c.changed) {
            // Two null pointers would compare equal in the next check, so the new node has to be
            // shown to exist first.
            ASSERT_TRUE(w.state.selection.newnode) << c.name;
            EXPECT_EQ(w.state.selection.chosen.currentnode, w.state.selection.newnode) << c.name;
        }
    }
}

TEST(FieldInsertion, NewRowsCaptionsAndIds)
{
    Window w = sample();
    w.click(w.nav.rootNode());
    ASSERT_TRUE(w.engine.insertfield(QStringLiteral("300"), {}, QStringLiteral("|a附注"),
                                     QStringLiteral("addnewfield"), 1, w.nav.rootNode()->key(), {}));
    const int row = w.rowOf(w.state.selection.newnode);
    // The new 300 takes two rows, its own and one for |a, and the record places it straight in
    // front of the 701, hence the distance of 2.
    EXPECT_EQ(row, w.rowOf(w.fieldNode(QStringLiteral("701"))) - 2);
    EXPECT_EQ(w.grid.text(row, ColCaption), QStringLiteral("附注"));
    // The indicators were passed as null, and the grid shows the two blanks as underscores.
    EXPECT_EQ(w.grid.text(row, ColIndicators), QStringLiteral("__"));
    EXPECT_EQ(w.grid.text(row, ColStatus), QStringLiteral("add"));
    EXPECT_EQ(w.state.selection.newnode->image().toString(), QStringLiteral("add"));
    EXPECT_EQ(w.grid.text(row + 1, ColCaption), QStringLiteral("附注内容"));

    // Removing the newest rows never brings an id back while a higher one is in use.
    int highest = 0;
    // Row data holds each row's id as a number. The scan starts at 1, below the heading row.
    for (int r = 1; r < w.grid.rows(); ++r)
        highest = qMax(highest, w.grid.rowData(r).toInt());
    w.click(w.fieldNode(QStringLiteral("200")));
    ASSERT_TRUE(w.engine.insertfield(QStringLiteral("101"), {}, QStringLiteral("|achi"),
                                     QStringLiteral("addnewfield"), 1, w.state.selection.chosen.currentnode->key(),
                                     {}));
    // The 101 lands in the middle of the grid, above rows with lower ids, so its id must come from
    // the highest one in use and not from its neighbours or its position.
    EXPECT_GT(w.grid.rowData(w.rowOf(w.state.selection.newnode)).toInt(), highest);
    expectViewsAgree(w, "ids");

    // A Russian record captions only what is marked for it.
    Window ru = sample();
    // The language group is set before the insertions because a row gets its caption when it is
    // inserted.
    ru.state.kind.langgroup = 3;
    ru.click(ru.nav.rootNode());
    for (const char* tag : {"300", "200"}) {
        ASSERT_TRUE(ru.engine.insertfield(QString::fromUtf8(tag), {}, QStringLiteral("|a1"),
                                          QStringLiteral("addnewfield"), 2, ru.nav.rootNode()->key(), {}));
        // An insertion selects the new field. Going back to the record node gives the next one the
        // same starting point.
        ru.click(ru.nav.rootNode());
    }
    EXPECT_EQ(ru.grid.text(ru.rowOf(ru.fieldNode(QStringLiteral("300"))), ColCaption),
              QStringLiteral("Примечание"));
    // The second 200 is the inserted one. Its section has a Russian caption but no Rusupdate, so
    // the cell stays empty and does not fall back to the other caption.
    EXPECT_EQ(ru.grid.text(ru.rowOf(ru.fieldNode(QStringLiteral("200"), 2)), ColCaption), QString());
}

TEST(FieldInsertion, SubfieldModes)
{
    struct Case
    {
        const char* name;
        int selected; // child of 200 selected; -1 the field row
        const char* tag;
        const char* code;
        const char* content;
        const char* mode;
        int occurrence;
        bool changed;
        const char* field; // 200's content afterwards, or the 701's for a related subfield
    };
    // The slots follow pinyinslot: with |a selected, |A goes right behind it and |X two places on,
    // behind |b. With |f selected, the last one, only |F is accepted. On the field row the engine
    // finds the |b that belongs to |B by itself. A related subfield goes into the 701 although the
    // selection is in the 200: a missing code is appended, a present one replaced.
    const Case cases[] = {
        {"pinyin behind its subfield", 0, "200", "|A", "shu ming", "py", 1, true, "|a书名|Ashu ming|b专著|f张三"},
        {"pinyin X two rows below", 0, "200", "|X", "x", "py", 1, true, "|a书名|b专著|Xx|f张三"},
        {"pinyin of the last subfield", 2, "200", "|F", "zhang", "py", 1, true, "|a书名|b专著|f张三|Fzhang"},
        {"last subfield of another code", 2, "200", "|A", "shu", "py", 1, false, "|a书名|b专著|f张三"},
        {"field row selected uses its subfield", -1, "200", "|B", "zhuan", "py", 1, true,
         "|a书名|b专著|Bzhuan|f张三"},
        {"no field of the block", 0, "200", "|A", "shu", "py", 2, false, "|a书名|b专著|f张三"},
        {"related subfield appended", 0, "701", "|4", "著", "addrelate", 1, true, "|a张三|4著"},
        {"related subfield replaced", 0, "701", "|a", "李四", "addrelate", 1, true, "|a李四"},
    };
    for (const Case& c : cases) {
        Window w = sample();
        TreeNode* field = w.fieldNode(QStringLiteral("200"));
        TreeNode* selected = c.selected < 0 ? field : field->child(c.selected);
        w.click(selected);
        const bool related = c.mode == QLatin1String("addrelate");
        EXPECT_EQ(w.engine.insertfield(QString::fromUtf8(c.tag), QString::fromUtf8(c.code),
                                       QString::fromUtf8(c.content), QString::fromUtf8(c.mode), c.occurrence, {},
                                       {}),
                  c.changed)
            << c.name;
        // Item counts from 1, so with the 001 first, the 200 is item 2 and the 701 item 3.
        const int index = related ? 3 : 2;
        EXPECT_EQ(w.state.editrecord->Item(index)->content(), QString::fromUtf8(c.field)) << c.name;
        expectViewsAgree(w, c.name);
        // The pinyin generator walks on from its subfield; a related subfield is selected.
        EXPECT_EQ(w.state.selection.chosen.currentnode, related ? w.state.selection.newnode : selected) << c.name;
        if (c.changed) {
            // The content cell of a subfield row holds the bare text; the code has a column of its
            // own, so no |A is expected here.
            EXPECT_EQ(w.grid.text(w.rowOf(w.state.selection.newnode), ColContent), QString::fromUtf8(c.content))
                << c.name;
        }
    }
    Window w = sample();
    // The record has no 702. A related subfield does not create its field: the call returns false
    // and tells the user that there is no field.
    EXPECT_FALSE(w.engine.insertfield(QStringLiteral("702"), QStringLiteral("|a"), QStringLiteral("x"),
                                      QStringLiteral("addrelate"), 1, {}, {}));
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("没有字段")});
}

} // namespace
