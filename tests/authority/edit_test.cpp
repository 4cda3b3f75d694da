// Tag and code commits, the repeat rule and the paste from the field clipboard:
// where the new field, subfield or pasted rows go in grid, tree and record,
// what a retag and a recode keep, and the refusals. After every step record,
// tree and grid agree.
#include <gtest/gtest.h>

#include "AuthorityInvariant.h"
#include "AuthorityTestSupport.h"
#include "authority/ContentCommit.h"
#include "authority/FieldCommands.h"
#include "editing/DocumentRules.h"
#include "editing/NodeKey.h"

using namespace authority;
using authoritytest::makeRecord;
using Commit = FieldEditing::Commit;
using Paste = FieldEditing::Paste;

namespace {

const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);

struct EditWindow : authoritytest::Window
{
    explicit EditWindow(std::initializer_list<authoritytest::FieldSpec> fields)
    {
        ctx.clipboard = &clip;
        for (const char* tag : {"001", "100", "400", "410", "670"})
            define(QStringLiteral("gfusmarc"), QString::fromLatin1(tag), QStringLiteral("caption"),
                   QStringLiteral("标目") + QString::fromLatin1(tag));
        define(QStringLiteral("gfusmarc"), QStringLiteral("100"), QStringLiteral("repeat"), QStringLiteral("NR"));
        define(QStringLiteral("gfusmarc"), QStringLiteral("400"), QStringLiteral("repeat"), QStringLiteral("R"));
        define(QStringLiteral("gfusmarc"), QStringLiteral("410"), QStringLiteral("repeat"), QStringLiteral("R"));
        define(QStringLiteral("gfusmarc"), QStringLiteral("670"), QStringLiteral("repeat"), QStringLiteral("R"));
        for (const char* code : {"|a", "|A1", "|d"}) {
            for (const char* tag : {"400", "410"})
                define(QStringLiteral("gfusmarc"),
                       QString::fromLatin1(tag) + QLatin1Char('\\') + QString::fromLatin1(code),
                       QStringLiteral("caption"),
                       QStringLiteral("子") + QString::fromLatin1(tag) + QString::fromLatin1(code));
        }
        define(QStringLiteral("gfusmarc"), QStringLiteral("400\\|a"), QStringLiteral("repeat"),
               QStringLiteral("NR"));
        define(QStringLiteral("gfusmarc"), QStringLiteral("400\\|d"), QStringLiteral("repeat"),
               QStringLiteral("R"));
        opening.takehandover(*makeRecord(QStringLiteral("usmarc"), fields), QStringLiteral("usmarc"));
        check("opened");
    }
    void check(const char* step) const
    {
        EXPECT_EQ(authoritytest::recordInvariant(state, grid, tree), QString()) << step;
    }
    platform::TreeNode* fieldNode(const QString& tag, int nth = 1) const
    {
        platform::TreeNode* root = tree.nodeAt(1);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->tag().toString() == tag && --nth == 0)
                return root->child(i);
        }
        return root;
    }
    void click(platform::TreeNode* node) { selection.nodeclick(node); }
    QString record() const
    {
        QStringList list;
        for (const FieldPtr& f : state.editrecord->fields())
            list << f->id() + QLatin1Char(' ') + f->content();
        return list.join(QLatin1Char(';'));
    }
    QStringList shown() const
    {
        QStringList texts;
        for (int r = 2; r < grid.rows(); ++r)
            texts << (grid.text(r, ColTag).isEmpty() ? grid.text(r, ColCode) : grid.text(r, ColTag));
        return texts;
    }
    editing::FieldClip clip;
    RecordSync sync{ctx, views};
    FieldEditing edit{ctx, views, sync};
};

const std::initializer_list<authoritytest::FieldSpec> kRecord = {{"001", "", "n1"},
                                                                 {"100", "1 ", "|a鲁迅|d1881-1936"},
                                                                 {"400", "1 ", "|a周树人|d1881-1936"},
                                                                 {"670", "  ", "|a来源"}};

} // namespace

TEST(Edit, RepeatRuleAndConfiguration)
{
    struct Case
    {
        const char* name;
        const char* tag;
        const char* code;
        bool subfieldOf400;
        bool allowed;
        const char* message;
    };
    const Case cases[] = {
        {"a second 100 is refused", "100", "", false, false, "不能添加重复字段"},
        {"a repeatable 400", "400", "", false, true, ""},
        {"an unconfigured tag", "500", "", false, false, "找不到该字段设置"},
        {"a second |a in the 400", "400", "|a", true, false, "不能添加重复子字段"},
        {"a repeatable |d", "400", "|d", true, true, ""},
        {"an unconfigured code", "400", "|z", true, false, "找不到该字段设置"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow w(kRecord);
        const QString key = c.subfieldOf400 ? w.fieldNode(QStringLiteral("400"))->key() : QString();
        EXPECT_EQ(w.edit.canadd(QString::fromLatin1(c.tag), QString::fromLatin1(c.code), key), c.allowed);
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(w.sink.shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty() && !w.sink.shown.isEmpty()) {
            EXPECT_EQ(w.sink.shown.first().text, message);
        }
    }
}

TEST(Edit, NewFieldAtTheRootAndAtAField)
{
    EditWindow w(kRecord);
    w.click(w.fieldNode(QString()));
    w.state.add.waits = true;
    w.state.typed.tagbox = QStringLiteral("400");
    EXPECT_EQ(w.edit.applytag(), Commit::Added);
    w.check("400 at the root");
    // Last of its block, where the record reader puts it: in front of the 670.
    EXPECT_EQ(w.grid.text(w.state.chosen.currentrow, ColTag), QStringLiteral("400"));
    EXPECT_EQ(w.grid.text(w.state.chosen.currentrow + 1, ColTag), QStringLiteral("670"));
    EXPECT_EQ(w.record(), QStringLiteral("001 n1;100 |a鲁迅|d1881-1936;400 |a周树人|d1881-1936;400 ;670 |a来源"));
    EXPECT_EQ(w.state.chosen.currentnode->image().toString(), QStringLiteral("add"));
    EXPECT_EQ(w.views.rowstatus(w.state.chosen.currentrow), QStringLiteral("add"));
    EXPECT_EQ(w.grid.text(w.state.chosen.currentrow, ColCaption), QStringLiteral("标目400"));

    w.click(w.fieldNode(QStringLiteral("400")));
    w.state.add.waits = true;
    w.state.typed.tagbox = QStringLiteral("410");
    EXPECT_EQ(w.edit.applytag(), Commit::Added);
    w.check("410 at the first 400");
    // It goes where the record reader puts it, last of its block, in the views too.
    EXPECT_EQ(w.record(),
              QStringLiteral("001 n1;100 |a鲁迅|d1881-1936;400 |a周树人|d1881-1936;400 ;410 ;670 |a来源"));

    // A refused tag keeps the pending add, so it can be typed again.
    w.state.add.waits = true;
    w.state.typed.tagbox = QStringLiteral("100");
    EXPECT_EQ(w.edit.applytag(), Commit::Refused);
    EXPECT_TRUE(w.state.add.waits);
    w.check("refused 100");
}

TEST(Edit, RetagKeepsContentAndRecaptionsSubfields)
{
    EditWindow w(kRecord);
    platform::TreeNode* node = w.fieldNode(QStringLiteral("400"));
    w.click(node);
    w.state.typed = {QStringLiteral("410"), QStringLiteral("1 "), QStringLiteral("|a周树人|d1881-1936"),
                     QString()};
    EXPECT_EQ(w.edit.applytag(), Commit::Changed);
    w.check("400 to 410");
    EXPECT_EQ(w.record(), QStringLiteral("001 n1;100 |a鲁迅|d1881-1936;410 |a周树人|d1881-1936;670 |a来源"));
    EXPECT_EQ(node->text(), QStringLiteral("410"));
    EXPECT_EQ(node->image().toString(), QStringLiteral("update"));
    const int row = w.views.gridrowofkey(node->key());
    EXPECT_EQ(w.grid.text(row + 1, ColCaption), QStringLiteral("子410|a"));
    EXPECT_EQ(w.views.rowstatus(row + 1), QStringLiteral("update"));
    // The same tag again changes nothing.
    EXPECT_EQ(w.edit.applytag(), Commit::Unchanged);
    // At a subfield or with nothing chosen nothing happens, without a message.
    w.click(node->child(0));
    EXPECT_EQ(w.edit.applytag(), Commit::NoPlace);
    EXPECT_TRUE(w.sink.shown.isEmpty());
}

// A retag moves the field's own node and rows where the record holds the field:
// the same node (a pointer held across the commit stays good), open as it was,
// its subfield nodes and rows kept with their heights, the captions the new tag's.
TEST(Edit, ARetaggedFieldKeepsItsNodeAndRows)
{
    struct Case
    {
        const char* name;
        const char* from;
        const char* tag;
        bool moves;
        const char* record;
        const char* caption; // the first subfield row's
    };
    const Case cases[] = {
        {"to the end, past another block", "400", "670", true,
         "001 n1;100 |a鲁迅|d1881-1936;410 |a北京大学;670 |a来源;670 |a周树人|d1881-1936", ""},
        {"up, behind the fields of its new tag", "670", "400", true,
         "001 n1;100 |a鲁迅|d1881-1936;400 |a周树人|d1881-1936;400 |a来源;410 |a北京大学", "子400|a"},
        {"where it stands", "410", "400", false,
         "001 n1;100 |a鲁迅|d1881-1936;400 |a周树人|d1881-1936;400 |a北京大学;670 |a来源", "子400|a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow w({{"001", "", "n1"},
                      {"100", "1 ", "|a鲁迅|d1881-1936"},
                      {"400", "1 ", "|a周树人|d1881-1936"},
                      {"410", "2 ", "|a北京大学"},
                      {"670", "  ", "|a来源"}});
        platform::TreeNode* node = w.fieldNode(QString::fromLatin1(c.from));
        const QString key = node->key();
        const int place = node->row();
        w.click(node);
        // The field shown open, its subfield rows at a height of their own.
        w.tree.setExpanded(node, true);
        QList<platform::TreeNode*> subfields;
        for (int i = 0; i < node->childCount(); ++i) {
            subfields << node->child(i);
            w.grid.setRowHeight(w.views.gridrowofkey(node->child(i)->key()), 300 + 10 * i);
        }
        w.state.typed.tagbox = QString::fromLatin1(c.tag);
        EXPECT_EQ(w.edit.applytag(), Commit::Changed);
        w.check(c.name);
        EXPECT_EQ(w.record(), QString::fromUtf8(c.record));
        EXPECT_EQ(w.tree.find(key), node);
        EXPECT_EQ(w.state.chosen.currentnode, node);
        EXPECT_EQ(w.state.chosen.currentrow, w.views.gridrowofkey(key));
        EXPECT_EQ(node->text(), QString::fromLatin1(c.tag));
        EXPECT_EQ(node->row() != place, c.moves);
        EXPECT_TRUE(node->expanded());
        QList<platform::TreeNode*> kept;
        for (int i = 0; i < node->childCount(); ++i) {
            kept << node->child(i);
            const int row = w.views.gridrowofkey(node->child(i)->key());
            EXPECT_EQ(row, w.state.chosen.currentrow + 1 + i);
            EXPECT_EQ(w.grid.rowHeight(row), 300 + 10 * i);
            EXPECT_EQ(w.views.rowstatus(row), QStringLiteral("update"));
        }
        EXPECT_EQ(kept, subfields);
        EXPECT_EQ(w.grid.text(w.state.chosen.currentrow + 1, ColCaption), QString::fromUtf8(c.caption));
    }
}

TEST(Edit, NewAndChangedSubfieldCodes)
{
    struct Case
    {
        const char* name;
        int at; // 0 the 400 field node, else its subfield at that position
        const char* code;
        const char* record400;
        const char* nodeTag;
    };
    const Case cases[] = {
        {"after the last subfield", 0, "|d", "|a周树人|d1881-1936|d", "|d"},
        {"in front of the current subfield", 2, "|d", "|a周树人|d|d1881-1936", "|d"},
        {"a capital code", 0, "|A", "|a周树人|d1881-1936|A", "|A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow w(kRecord);
        platform::TreeNode* field = w.fieldNode(QStringLiteral("400"));
        w.click(c.at ? field->child(c.at - 1) : field);
        w.state.add.waits = true;
        w.state.typed.indicatorbox = QString::fromLatin1(c.code);
        w.state.typed.contentbox = QStringLiteral("旧内容");
        EXPECT_EQ(w.edit.applycode(), Commit::Added);
        w.check("new code");
        EXPECT_EQ(w.state.editrecord->Item(3)->content(), QString::fromUtf8(c.record400));
        EXPECT_EQ(w.state.chosen.currentnode->tag().toString(), QString::fromLatin1(c.nodeTag));
        EXPECT_EQ(w.state.chosen.currentnode->text(), QString::fromLatin1(c.code));
        EXPECT_EQ(field->image().toString(), QStringLiteral("update"));
    }
    EditWindow w(kRecord);
    platform::TreeNode* field = w.fieldNode(QStringLiteral("400"));
    w.click(field->child(1));
    w.state.typed.indicatorbox = QStringLiteral("|a");
    EXPECT_EQ(w.edit.applycode(), Commit::Refused); // |a is not repeatable in a 400
    w.state.typed.indicatorbox = QStringLiteral("|A");
    EXPECT_EQ(w.edit.applycode(), Commit::Changed);
    w.check("recode");
    EXPECT_EQ(w.state.editrecord->Item(3)->content(), QStringLiteral("|a周树人|A1881-1936"));
}

TEST(Edit, PasteInItsThreeForms)
{
    EditWindow w(kRecord);
    // Nothing copied: a single-field paste with no tag.
    w.click(w.fieldNode(QStringLiteral("670")));
    EXPECT_EQ(w.edit.pastefields(), Paste::Refused);
    EXPECT_EQ(w.sink.shown.last().text, QStringLiteral("找不到该字段设置"));

    // The 400 with its subfields, pasted twice at the 670.
    platform::TreeNode* source = w.fieldNode(QStringLiteral("400"));
    w.edit.copyrows(source->childCount(), w.views.gridrowofkey(source->key()));
    w.clip.cliptag = QStringLiteral("   ");
    EXPECT_EQ(w.edit.pastefields(), Paste::Rows);
    w.check("rows");
    EXPECT_EQ(w.edit.pastefields(), Paste::Rows);
    w.check("rows again");
    EXPECT_EQ(w.shown().mid(7), (QStringList{"400", "|a", "|d", "400", "|a", "|d", "670", "|a"}));
    EXPECT_EQ(w.state.chosen.currentnode, w.fieldNode(QStringLiteral("670")));

    // A single subfield at a subfield goes in front of it; a second |a is refused with one message.
    w.clip = {};
    w.clip.cliptag = QStringLiteral("400");
    w.clip.clipcode = QStringLiteral("|d");
    w.clip.clipcontent = QStringLiteral("1936");
    w.clip.clipcaption = QStringLiteral("日期");
    w.click(w.fieldNode(QStringLiteral("400"))->child(0));
    EXPECT_EQ(w.edit.pastefields(), Paste::Subfield);
    w.check("subfield");
    EXPECT_EQ(w.state.editrecord->Item(3)->content(), QStringLiteral("|d1936|a周树人|d1881-1936"));
    w.clip.clipcode = QStringLiteral("|a");
    const qsizetype before = w.sink.shown.size();
    EXPECT_EQ(w.edit.pastefields(), Paste::Refused);
    ASSERT_EQ(w.sink.shown.size(), before + 1);
    EXPECT_EQ(w.sink.shown.last().text, QStringLiteral("不能添加重复子字段"));

    // A single field: refused at a subfield, placed where the record reader puts it (after the 670).
    w.clip = {};
    w.clip.cliptag = QStringLiteral("670");
    w.clip.clipindicators = QStringLiteral("  ");
    w.clip.clipcontent = QStringLiteral("|a又一来源");
    EXPECT_EQ(w.edit.pastefields(), Paste::Refused);
    EXPECT_EQ(w.sink.shown.last().text, QStringLiteral("字段不可粘贴为子字段"));
    w.click(w.fieldNode(QStringLiteral("670")));
    EXPECT_EQ(w.edit.pastefields(), Paste::Field);
    w.check("single field");
    EXPECT_EQ(w.record().section(QLatin1Char(';'), -2), QStringLiteral("670 |a来源;670 |a又一来源"));
    // A second 100 is not pasted.
    w.clip.cliptag = QStringLiteral("100");
    EXPECT_EQ(w.edit.pastefields(), Paste::Refused);
    EXPECT_EQ(w.sink.shown.last().text, QStringLiteral("不能添加重复字段"));
    w.check("refused 100");
}

TEST(Edit, ASubfieldEditShowsTheRowsOfWhatItChanged)
{
    // Each "|" typed into the data shows the field's subfield rows and nodes again;
    // the next edit of a subfield still shows its row and its field's from the record.
    EditWindow w(kRecord);
    platform::TreeNode* field = w.fieldNode(QStringLiteral("400"));
    const auto commitAt = [&](int child, const QString& typed) {
        w.click(field->child(child));
        const int row = w.views.gridrowofkey(field->child(child)->key());
        return ContentCommit(w.ctx, w.views, w.sync, w.edit).commit(row, typed);
    };
    for (const char* typed : {"周|b树人", "周|c树|e人", "周|b树"})
        EXPECT_EQ(commitAt(0, QString::fromUtf8(typed)), ContentCommit::Result::Done) << typed;
    for (int child = 0; child < field->childCount(); ++child) {
        EXPECT_EQ(commitAt(child, QStringLiteral("x%1").arg(child)), ContentCommit::Result::Done);
        const int row = w.views.gridrowofkey(field->child(child)->key());
        EXPECT_EQ(w.grid.text(row, ColContent), QStringLiteral("x%1").arg(child));
        w.check("after the edit");
    }
}

// Each commit that shows a field's subfields again from the record keeps the
// nodes and rows of the subfields the record still holds: the same node objects
// (a pointer held across the commit stays good), their rows at the heights they
// had, showing what the record now holds; the subfields it no longer holds go,
// and what the state named of them names their field; new ones come in at their
// place, open as the field's rows are. Grid, tree and record agree afterwards.
TEST(Edit, ShowingAFieldAgainKeepsTheSubfieldsItStillHolds)
{
    struct Case
    {
        const char* name;
        const char* tag;   // of the field edited
        int child;         // the subfield committed, or -1 for the field's row
        const char* typed; // the content committed, or the new tag for a retag
        QList<int> kept;   // the old subfields' places afterwards, -1 for gone
        QStringList codes; // the field's subfields afterwards
        QStringList data;  // and what their rows show
        int chosen;        // the subfield chosen afterwards, -1 for the field
    };
    const Case cases[] = {
        {"a whole-field commit keeping its subfields",
         "400",
         -1,
         "|a周树人|d1900",
         {0, 1},
         {"|a", "|d"},
         {"周树人", "1900"},
         -1},
        {"a whole-field commit adding one at the end",
         "400",
         -1,
         "|a周树人|d1900|e作者",
         {0, 1},
         {"|a", "|d", "|e"},
         {"周树人", "1900", "作者"},
         -1},
        {"a whole-field commit leaving one out", "400", -1, "|a周树人", {0, -1}, {"|a"}, {"周树人"}, -1},
        {"a split of the first subfield's data",
         "400",
         0,
         "周|b树人",
         {0, 2},
         {"|a", "|b", "|d"},
         {"周", "树人", "1881-1936"},
         0},
        {"a split of the last subfield's data",
         "400",
         1,
         "1881|e1936",
         {0, 1},
         {"|a", "|d", "|e"},
         {"周树人", "1881", "1936"},
         1},
        {"a retag under which the subfields stand",
         "400",
         -2,
         "410",
         {0, 1},
         {"|a", "|d"},
         {"周树人", "1881-1936"},
         -1},
        {"a retag to a control field, which holds none", "400", -2, "001", {-1, -1}, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow w(kRecord);
        platform::TreeNode* field = w.fieldNode(QString::fromLatin1(c.tag));
        // Held by address and key: a node made again is never looked into through the old pointer.
        QList<platform::TreeNode*> held;
        QStringList keys;
        for (int i = 0; i < field->childCount(); ++i) {
            held << field->child(i);
            keys << field->child(i)->key();
            w.grid.setRowHeight(w.views.gridrowofkey(keys.last()), 300 + 10 * i);
        }
        // The state names the last subfield beside the selection.
        w.state.targetnode = w.state.buildnode = held.last();
        const QString typed = QString::fromUtf8(c.typed);
        if (c.child == -2) {
            w.click(field);
            w.state.typed.tagbox = typed;
            EXPECT_EQ(w.edit.applytag(), Commit::Changed);
        } else {
            platform::TreeNode* edited = c.child < 0 ? field : field->child(c.child);
            w.click(edited);
            EXPECT_EQ(
                ContentCommit(w.ctx, w.views, w.sync, w.edit).commit(w.views.gridrowofkey(edited->key()), typed),
                ContentCommit::Result::Done);
        }
        w.check(c.name);
        ASSERT_EQ(field->childCount(), c.codes.size());
        for (int i = 0; i < held.size(); ++i) {
            if (c.kept.at(i) < 0)
                continue;
            EXPECT_EQ(field->child(c.kept.at(i)), held.at(i)) << i;
            EXPECT_EQ(w.grid.rowHeight(w.views.gridrowofkey(keys.at(i))), 300 + 10 * i) << i;
        }
        for (int i = 0; i < field->childCount(); ++i) {
            const platform::TreeNode* node = field->child(i);
            const int row = w.views.gridrowofkey(node->key());
            EXPECT_EQ(row, w.views.gridrowofkey(field->key()) + 1 + i) << i;
            EXPECT_EQ(node->text(), c.codes.at(i)) << i;
            EXPECT_EQ(w.grid.text(row, ColContent), c.data.at(i)) << i;
            EXPECT_EQ(w.views.rowstatus(row), QStringLiteral("update")) << i;
            // A new row comes in as open as the field's rows are.
            EXPECT_NE(w.grid.rowHeight(row), 0) << i;
        }
        platform::TreeNode* chosen = c.chosen < 0 ? field : field->child(c.chosen);
        EXPECT_EQ(w.state.chosen.currentnode, chosen);
        EXPECT_EQ(w.state.chosen.currentrow, w.views.gridrowofkey(chosen->key()));
        platform::TreeNode* target = c.kept.last() < 0 ? field : held.last();
        EXPECT_EQ(w.state.targetnode, target);
        EXPECT_EQ(w.state.buildnode, target);
    }
}

TEST(Edit, ClipboardIndicatorsHoldBlanks)
{
    EditWindow w(kRecord);
    const int row = w.views.gridrowofkey(w.fieldNode(QStringLiteral("100"))->key());
    w.grid.setText(row, ColIndicator, QStringLiteral("1_")); // as the cataloguing grid shows a blank
    w.edit.copyrows(0, row);
    EXPECT_EQ(w.clip.cliprows.first().at(2), QStringLiteral("1 "));
}

TEST(Edit, DeleteMovesTheSelection)
{
    struct Case
    {
        const char* name;
        const char* tag;
        int subfield;         // 0 the field node
        const char* selected; // text of the node chosen afterwards
        const char* record;
    };
    const Case cases[] = {
        {"a field with subfields chooses the record row", "400", 0, "编目字段",
         "001 n1;100 |a鲁迅|d1881-1936;670 |a来源"},
        {"a field without subfields chooses the next field", "001", 0, "100",
         "100 |a鲁迅|d1881-1936;400 |a周树人|d1881-1936;670 |a来源"},
        {"a subfield chooses the next subfield", "400", 1, "|d",
         "001 n1;100 |a鲁迅|d1881-1936;400 |d1881-1936;670 |a来源"},
        {"the last subfield chooses its field", "400", 2, "400",
         "001 n1;100 |a鲁迅|d1881-1936;400 |a周树人;670 |a来源"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow w(kRecord);
        platform::TreeNode* field = w.fieldNode(QString::fromLatin1(c.tag));
        w.click(c.subfield ? field->child(c.subfield - 1) : field);
        FieldCommands commands(w.ctx, w.views, w.sync, w.edit);
        platform::TreeNode* next = commands.deletefield();
        ASSERT_TRUE(next);
        w.click(next);
        w.check("deleted");
        EXPECT_EQ(next->text(), QString::fromUtf8(c.selected));
        EXPECT_EQ(w.record(), QString::fromUtf8(c.record));
    }
    // The record row is not deleted.
    EditWindow w(kRecord);
    w.click(w.fieldNode(QString()));
    FieldCommands commands(w.ctx, w.views, w.sync, w.edit);
    EXPECT_EQ(commands.deletefield(), nullptr);
}

TEST(Edit, CopyCutAndPasteKeepViewsAndRecordTogether)
{
    EditWindow w(kRecord);
    FieldCommands commands(w.ctx, w.views, w.sync, w.edit);
    // Cut the 400 with its subfields, paste it back in front of the 670, twice.
    w.click(w.fieldNode(QStringLiteral("400")));
    platform::TreeNode* next = commands.cutfield();
    ASSERT_TRUE(next);
    w.click(next);
    w.check("cut");
    w.click(w.fieldNode(QStringLiteral("670")));
    EXPECT_TRUE(commands.pastefield());
    EXPECT_TRUE(commands.pastefield());
    w.check("pasted");
    EXPECT_EQ(w.record(),
              QStringLiteral(
                  "001 n1;100 |a鲁迅|d1881-1936;400 |a周树人|d1881-1936;400 |a周树人|d1881-1936;670 |a来源"));
    // A subfield copied and pasted into the other 400, in front of its |d.
    w.click(w.fieldNode(QStringLiteral("400"))->child(1));
    EXPECT_TRUE(commands.copyfield());
    EXPECT_EQ(w.clip.clipcode, QStringLiteral("|d"));
    w.click(w.fieldNode(QStringLiteral("400"), 2)->child(1));
    EXPECT_TRUE(commands.pastefield());
    w.check("subfield pasted");
    EXPECT_EQ(w.state.editrecord->Item(4)->content(), QStringLiteral("|a周树人|d1881-1936|d1881-1936"));
    // An unconfigured field is not copied; the record row neither.
    w.click(w.fieldNode(QStringLiteral("001")));
    EXPECT_FALSE(commands.copyfield());
    EXPECT_EQ(w.sink.shown.last().text, QStringLiteral("找不到该字段设置"));
    w.click(w.fieldNode(QString()));
    EXPECT_FALSE(commands.copyfield());
    EXPECT_FALSE(commands.pastefield());
}

TEST(Edit, AddCommandsNeedAPlace)
{
    EditWindow w(kRecord);
    w.define(QStringLiteral("gfusmarc"), QStringLiteral("400\\member"), QStringLiteral("|a"), QStringLiteral(""));
    w.define(QStringLiteral("gfusmarc"), QStringLiteral("400\\member"), QStringLiteral("|d"), QStringLiteral(""));
    w.define(QStringLiteral("gfusmarc"), QStringLiteral("001"), QStringLiteral("nosubfieldflag"),
             QStringLiteral("True"));
    FieldCommands commands(w.ctx, w.views, w.sync, w.edit);
    w.state.chosen.rowkind = RowKind::None;
    EXPECT_FALSE(commands.addfield());
    EXPECT_EQ(w.sink.shown.last().text, QStringLiteral("请选择插入字段位置"));
    w.click(w.fieldNode(QStringLiteral("001")));
    EXPECT_TRUE(commands.addfield());
    EXPECT_FALSE(commands.addsubfield());
    EXPECT_EQ(w.sink.shown.last().text, QStringLiteral("该字段不可增加子字段"));
    w.click(w.fieldNode(QStringLiteral("670")));
    EXPECT_FALSE(commands.addsubfield());
    EXPECT_EQ(w.sink.shown.last().text, QStringLiteral("请先输入指示符"));
    w.click(w.fieldNode(QStringLiteral("100")));
    EXPECT_FALSE(commands.addsubfield());
    EXPECT_EQ(w.sink.shown.last().text, QStringLiteral("找不到子字段设置"));
    w.click(w.fieldNode(QStringLiteral("400")));
    EXPECT_EQ(commands.addsubfield(), (QStringList{"|a", "|d"}));
    EXPECT_TRUE(w.state.add.waits);
}

TEST(Edit, ACommitWithoutAPlaceChangesNothingAndAsksForOne)
{
    struct Case
    {
        const char* name;
        bool tag;       // applytag, else applycode
        const char* at; // "root", "400", "400/1" (its first subfield), "gone" (a node of no tree of the window's)
        bool pending;
        const char* message;
    };
    const Case cases[] = {
        {"a new field at a node the tree gave up", true, "gone", true, "请选择添加字段的位置"},
        {"a retag at a node the tree gave up", true, "gone", false, "请选择添加字段的位置"},
        {"a new subfield at a node the tree gave up", false, "gone", true, "请选择添加子字段的位置"},
        {"a new subfield at the record row", false, "root", true, "请选择添加子字段的位置"},
        {"a recode at the record row", false, "root", false, ""},
        {"a tag at a subfield", true, "400/1", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow w(kRecord);
        platform::KeyedTreeModel other;
        const QString at = QString::fromLatin1(c.at);
        if (at == QLatin1String("gone")) {
            w.click(w.fieldNode(QStringLiteral("400")));
            w.state.chosen.currentnode = other.add(nullptr, platform::KeyedTreeModel::Relation::Last,
                                                   QStringLiteral("u3"), QStringLiteral("400"));
            other.setTag(w.state.chosen.currentnode, QStringLiteral("400"));
        } else if (at == QLatin1String("root")) {
            w.click(w.fieldNode(QString()));
        } else {
            platform::TreeNode* field = w.fieldNode(at.left(3));
            w.click(at.size() > 3 ? field->child(0) : field);
        }
        const QString before = w.record();
        const QStringList shown = w.shown();
        w.state.add.waits = c.pending;
        w.state.add.forfield = c.tag;
        w.state.typed = {QStringLiteral("410"), QStringLiteral("|d"), QString(), QString()};
        EXPECT_EQ(c.tag ? w.edit.applytag() : w.edit.applycode(), Commit::NoPlace);
        EXPECT_EQ(w.record(), before);
        EXPECT_EQ(w.shown(), shown);
        EXPECT_EQ(w.sink.texts(), c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_FALSE(w.state.add.waits && c.message[0]);
        w.state.chosen.currentnode = nullptr;
        w.check("nothing placed");
    }
}

TEST(Edit, ANewNodeIsKeyedByItsItem)
{
    EditWindow w(kRecord);
    FieldCommands commands(w.ctx, w.views, w.sync, w.edit);
    const auto addAtRoot = [&w](const char* tag) {
        w.click(w.fieldNode(QString()));
        w.state.add.waits = true;
        w.state.typed.tagbox = QString::fromLatin1(tag);
        EXPECT_EQ(w.edit.applytag(), Commit::Added);
        // The node and its row carry the id of the field the document made.
        EXPECT_EQ(w.state.chosen.currentnode->key(), editing::nodekey(qint64(w.sync.madeItem())));
        EXPECT_EQ(w.grid.rowData(w.state.chosen.currentrow).toLongLong(), qint64(w.sync.madeItem()));
        return w.state.chosen.currentnode->key();
    };
    addAtRoot("400");
    const QString first410 = addAtRoot("410");
    w.click(w.node(first410));
    ASSERT_TRUE(commands.deletefield());
    // An id is never given twice: the 410 added again is another item, keyed anew.
    EXPECT_NE(addAtRoot("410"), first410);
    EXPECT_EQ(w.node(first410), nullptr);
    w.check("keyed");
}

TEST(Edit, AFieldRowAndItsBoxShowOneFormWhateverChangedIt)
{
    // The row, the box beside the tree and a commit's reading back show the record's
    // field spaced at its delimiters, after a whole text committed as after any other edit.
    EditWindow w(kRecord);
    const auto rowOf400 = [&w] { return w.views.gridrowofkey(w.fieldNode(QStringLiteral("400"))->key()); };
    const auto commit = [&w](int row, const char* typed) {
        EXPECT_EQ(ContentCommit(w.ctx, w.views, w.sync, w.edit).commit(row, QString::fromUtf8(typed)),
                  ContentCommit::Result::Done);
    };
    const auto shows = [&](const char* step, const char* shown) {
        SCOPED_TRACE(step);
        EXPECT_EQ(w.grid.text(rowOf400(), ColContent), QString::fromUtf8(shown));
        EXPECT_EQ(w.selection.nodeclick(w.fieldNode(QStringLiteral("400"))).content, QString::fromUtf8(shown));
        w.check(step);
    };
    shows("opened", "|a 周树人 |d 1881-1936");
    commit(rowOf400(), "|a周树人|d1881");
    shows("the whole text committed", "|a 周树人 |d 1881");
    commit(rowOf400() + 2, "1936");
    shows("a subfield's data committed", "|a 周树人 |d 1936");
    w.click(w.fieldNode(QStringLiteral("400")));
    w.state.typed.tagbox = QStringLiteral("410");
    EXPECT_EQ(w.edit.applytag(), Commit::Changed);
    EXPECT_EQ(w.grid.text(w.views.gridrowofkey(w.fieldNode(QStringLiteral("410"))->key()), ColContent),
              QStringLiteral("|a 周树人 |d 1936"));
    w.check("retagged");
}

TEST(Edit, TemplateWindowPastesAndRetagsItsOwnRows)
{
    authoritytest::Window w;
    editing::FieldClip clip;
    w.ctx.clipboard = &clip;
    for (const char* tag : {"400", "410"}) {
        w.define(QStringLiteral("gfcnmarc"), QString::fromLatin1(tag), QStringLiteral("repeat"),
                 QStringLiteral("R"));
        w.define(QStringLiteral("gfcnmarc"), QString::fromLatin1(tag), QStringLiteral("caption"),
                 QStringLiteral("名称"));
    }
    w.state.marcformat = QStringLiteral("gfcnmarc");
    w.state.templatemode = true;
    w.state.templateentries = authoritytest::entries({{"400", " 0", "|a"}, {"", "|a", ""}});
    w.views.showtemplate();
    RecordSync sync(w.ctx, w.views);
    FieldEditing edit(w.ctx, w.views, sync);
    platform::TreeNode* field = w.tree.nodeAt(1)->child(0);
    w.selection.nodeclick(field);
    edit.copyrows(field->childCount(), w.views.gridrowofkey(field->key()));
    clip.cliptag = QStringLiteral("   ");
    EXPECT_EQ(edit.pastefields(), Paste::Rows);
    platform::TreeNode* pasted = w.tree.nodeAt(1)->child(0);
    ASSERT_NE(pasted, field);
    EXPECT_EQ(pasted->childCount(), 1);
    w.selection.nodeclick(field);
    w.state.typed.tagbox = QStringLiteral("410");
    EXPECT_EQ(edit.applytag(), Commit::Changed);
    EXPECT_EQ(field->childCount(), 1);
    EXPECT_EQ(authoritytest::recordInvariant(w.state, w.grid, w.tree), QString());
}
