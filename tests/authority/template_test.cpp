// A template window: its entries are what it holds. Each edit changes them and
// shows its rows from them, a copy reads them and a save writes them byte for
// byte, whatever the rows showed before.
#include <gtest/gtest.h>

#include "AuthorityInvariant.h"
#include "AuthorityTestSupport.h"

#include "authority/ContentCommit.h"
#include "authority/FieldCommands.h"
#include "authority/TemplateRows.h"
#include "editing/DocumentRules.h"

#include <QFile>

using namespace authority;
using Commit = FieldEditing::Commit;

namespace {

const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);

// A file that can't be opened reads as empty, so comparing it with non-empty expected bytes fails
// instead of going unnoticed.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A template window with the whole chain of editing objects. The helpers act on tree nodes and
// answer with the result of the edit, and check compares the views after a step.
struct TemplateWindow : authoritytest::Window
{
    TemplateWindow()
    {
        ctx.clipboard = &clip;
        const QString format = QStringLiteral("gfusmarc");
        for (const char* tag : {"001", "100", "400", "410", "670"}) {
            define(format, QString::fromLatin1(tag), QStringLiteral("caption"),
                   QStringLiteral("标目") + QString::fromLatin1(tag));
            // Marks the field as repeatable. The tests need this for the second 410 that is
            // pasted; the subfield codes get the same setting below.
            define(format, QString::fromLatin1(tag), QStringLiteral("repeat"), QStringLiteral("R"));
            for (const char* code : {"|a", "|c", "|d"}) {
                // A subfield's settings are filed under tag, backslash and code, such as 100\|a.
                const QString section = QString::fromLatin1(tag) + QLatin1Char('\\') + QString::fromLatin1(code);
                define(format, section, QStringLiteral("caption"), QStringLiteral("子") + section);
                define(format, section, QStringLiteral("repeat"), QStringLiteral("R"));
            }
        }
        // With this flag 001 is a field without subfields, and its entry in the template file has
        // no subfield entries below it.
        define(format, QStringLiteral("001"), QStringLiteral("nosubfieldflag"), QStringLiteral("True"));
    }
    // The template file written and opened as a template window opens it.
    void open(const QByteArray& bytes)
    {
        const QString file = path(QStringLiteral("mine.umu"));
        QFile out(file);
        // A failed ASSERT leaves just this helper, not the test that called it; the steps after it
        // would still run.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed before the window reads the file, so that buffered bytes are on disk by then.
        out.close();
        opening.opentemplate(file);
        check("opened");
    }
    void check(const char* step) const
    {
        EXPECT_EQ(authoritytest::recordInvariant(state, grid, tree), QString()) << step;
    }
    // Returns the first field with the tag, or the record node when there is none. A wrong tag
    // therefore gives no null pointer, but sends the edit to the record row.
    platform::TreeNode* fieldNode(const char* tag) const
    {
        platform::TreeNode* root = tree.nodeAt(1);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->tag().toString() == QLatin1String(tag))
                return root->child(i);
        }
        return root;
    }
    int rowOf(const platform::TreeNode* node) const { return views.gridrowofkey(node->key()); }
    ContentCommit::Result commit(const platform::TreeNode* node, const char* typed)
    {
        // The commit goes by grid row and not by the selected node, so a caller need not click
        // first.
        return ContentCommit(ctx, views, sync, edit).commit(rowOf(node), QString::fromUtf8(typed));
    }
    Commit add(platform::TreeNode* at, const char* typed, bool field)
    {
        selection.nodeclick(at);
        // This flag turns the next applytag or applycode into an add. Without it the same calls
        // change the current node, as the retagging test does. It is set after the click that
        // chooses the place.
        state.add.waits = true;
        (field ? state.typed.tagbox : state.typed.indicatorbox) = QString::fromLatin1(typed);
        return field ? edit.applytag() : edit.applycode();
    }

    // The order of these members matters: edit takes sync, and commands takes both, so each must
    // be declared after what it uses.
    editing::FieldClip clip;
    RecordSync sync{ctx, views};
    FieldEditing edit{ctx, views, sync};
    FieldCommands commands{ctx, views, sync, edit};
};

QByteArray templateBytes(const char* text)
{
    // In the test text "#" stands for the character with code 28 that ends an entry, and commas
    // part its fields. "100,1 ,|a#" is thus one entry with a tag, indicators and content. A
    // literal "#" can't be written in such a text.
    return authoritytest::utf16le(QString::fromUtf8(text).replace(QLatin1Char('#'), QChar(28)));
}

} // namespace

// Runs one template through retagging, content changes, adds, copy, paste and delete. The views
// are checked along the way, and at the end the saved bytes are compared with the expected
// entries, which shows what each edit left untouched.
TEST(TemplateWindow, EditedAndSavedByteForByte)
{
    TemplateWindow w;
    // A subfield entry before any field has no field to belong to, an empty entry holds nothing: neither is kept.
    w.open(templateBytes(",|x,孤#001,,#100,1 ,|a#,|a,#400,1 ,|a#,|a,名##"));

    w.selection.nodeclick(w.fieldNode("400"));
    // No add is waiting, so the new tag replaces the old one. Indicators and the |a entry below
    // the field must survive, as the saved "410,1 ,|a#,|a,名#" shows.
    w.state.typed.tagbox = QStringLiteral("410");
    EXPECT_EQ(w.edit.applytag(), Commit::Changed);
    w.check("retagged");

    // This node is used through several edits, so none of them may replace it while they run.
    platform::TreeNode* heading = w.fieldNode("100");
    EXPECT_EQ(w.commit(heading, "|a张三|d1900-"), ContentCommit::Result::Done);
    w.check("field content");
    EXPECT_EQ(w.commit(heading->child(0), "张三"), ContentCommit::Result::Done);
    EXPECT_EQ(w.add(heading, "|d", false), Commit::Added);
    // The heading had one subfield, so the |d just added is child(1).
    EXPECT_EQ(w.commit(heading->child(1), "1900-"), ContentCommit::Result::Done);
    w.selection.nodeclick(heading->child(1));
    // Changes the code and keeps the data "1900-". The field's own content entry is separate and
    // still says |d in the saved file, next to a subfield entry that says |c.
    w.state.typed.indicatorbox = QStringLiteral("|c");
    EXPECT_EQ(w.edit.applycode(), Commit::Changed);
    w.check("subfields");

    EXPECT_EQ(w.add(w.tree.nodeAt(1), "670", true), Commit::Added);   // at the record row: last
    EXPECT_EQ(w.add(w.fieldNode("410"), "400", true), Commit::Added); // in front of the field chosen
    w.check("fields added");

    w.selection.nodeclick(w.fieldNode("410"));
    ASSERT_TRUE(w.commands.copyfield());
    w.selection.nodeclick(w.fieldNode("001"));
    // With 001 current the copy goes in front of it, which makes the pasted 410 the first entry of
    // the file. Its |a subfield comes along.
    ASSERT_TRUE(w.commands.pastefield());
    w.check("pasted");
    w.selection.nodeclick(w.fieldNode("100")->child(0));
    // A subfield node is current, so only the |a entry goes. The field stays, and its content
    // still names |a.
    ASSERT_NE(w.commands.deletefield(), nullptr);
    w.check("deleted");

    const QString saved = w.path(QStringLiteral("saved.umu"));
    ASSERT_TRUE(w.files.savetemplatefile(saved));
    // The new 400 and 670 were added by tag alone and are written with two blank indicators and
    // empty content.
    EXPECT_EQ(readAll(saved), templateBytes("410,1 ,|a#,|a,名#001,,#100,1 ,|a 张三 |d 1900-#,|c,1900-#"
                                            "400,  ,#410,1 ,|a#,|a,名#670,  ,#"));
    // None of the steps may have shown a message; if one did, its text is printed with the
    // failure.
    EXPECT_TRUE(w.sink.texts().isEmpty()) << w.sink.texts().join(QLatin1Char('|')).toStdString();
}

// The rows a copy puts on the clipboard come from the entries: the field and as
// many entries below it as asked, indicators with blanks, never beyond the last row.
TEST(TemplateWindow, CopiedRowsAreTheEntries)
{
    TemplateWindow w;
    // The first entry is grid row 2, so the 100 and its subfields take rows 2 to 4, the 400 row 5
    // and the 410 row 6. The "_" in "1_" and "__" must come out as blanks, while the one inside
    // "张_三" is data.
    w.open(templateBytes("100,1_,|a书名|d专著#,|a,书名#,|d,专著#400,__,|a张_三#410,  ,|a附注#"));
    struct Case
    {
        const char* name;
        int first;
        // Counts the rows below the first one, so 0 asks for a single row.
        int offset;
        const char* rows;
    };
    // With first 5 and offset 3 the request covers rows 5 to 8, but the entries end at row 6, so
    // two rows come back. Starting at row 7 gives none. Each result row reads
    // caption/tag/indicators/code/content, hence the empty places between slashes.
    const Case cases[] = {
        {"a field and its two subfields", 2, 2,
         "标目100/100/1 //|a书名|d专著;子100\\|a///|a/书名;子100\\|d///|d/专著"},
        {"a field without subfields; a \"_\" in the content stays", 5, 0, "标目400/400/  //|a张_三"},
        {"blanks stay blanks", 6, 0, "标目410/410/  //|a附注"},
        {"not beyond the last row", 5, 3, "标目400/400/  //|a张_三;标目410/410/  //|a附注"},
        {"below the grid", 7, 0, ""},
    };
    for (const Case& c : cases) {
        QStringList lines;
        for (const QStringList& cells : templaterows(w.ctx, w.views, c.first, c.offset))
            lines << cells.join(QLatin1Char('/'));
        EXPECT_EQ(lines.join(QLatin1Char(';')), QString::fromUtf8(c.rows)) << c.name;
    }
}
