// The add, copy, cut and delete commands on a shown record in both layouts:
// where a new row goes and that a second add waits, delete cancelling a new
// row, the refusals (selection, missing definition, no subfields, indicators,
// authority links, the embedded series link, the leader and the record row),
// the clipboard each copy leaves and the selection after a removal; record,
// tree and grid agree after every command.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "editing/DocumentRules.h"

#include <random>

using namespace editor;
using editortest::expectViewsAgree;
using editortest::recordText;
using editortest::Window;
using platform::TreeNode;

namespace {

// The initializer runs before main, so the environment is registered before the tests start.
// googletest takes ownership of the object, which must not be deleted here.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The cases lean on what has a section here and what has none. 701 |3 has none, so copying it is
// refused; 001 carries the flag that forbids subfields; 200 limits its indicators, which the add
// of a subfield checks. 300 has no section either, though the random walk inserts it.
const QString kConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\000]\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\001]\nrepeat=NR\nnosubfieldflag=True\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nrepeat=NR\nindicator1=0,1\nindicator2=UN\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|a]\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|b]\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\410]\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\410\\|1]\nrepeat=R\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\nrepeat=R\nguifan_attr=name\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701\\|a]\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701\\|4]\nrepeat=R\n");

// The sample record as recordText writes it: tag and content joined by semicolons, without
// indicators. It must be kept the same as the fields built in Sample, since tests compare against
// it to show that nothing changed.
const char* const kRecord =
    "000 00000nam;001 x;200 |a书名|b专著;410 |1200 0|a丛书|3MRV  12;701 |a张三|3MRV  34|4著";

// Five fields chosen for their rules: a leader, a field without subfields, a plain field with two
// subfields, a series field whose |1 embeds a 200, and a name field linked through its |3. Each
// test or case builds its own, so changes do not carry over.
struct Sample : Window
{
    explicit Sample(bool fullscreen = false)
        : Window(kConfig, {{"000", "", "00000nam"},
                           {"001", "", "x"},
                           {"200", "1 ", "|a书名|b专著"},
                           {"410", " 0", "|1200 0|a丛书|3MRV  12"},
                           {"701", " 0", "|a张三|3MRV  34|4著"}})
    {
        state.layout.fullscreen = fullscreen;
    }
};

// The node a case selects: a tag, "tag/N" for its N-th subfield (from 0), or "" the record node.
TreeNode* pick(Window& w, const QString& what)
{
    if (what.isEmpty())
        return w.nav.rootNode();
    // Tags are three characters long, so "200/1" splits into "200" and, from position 4, the index
    // 1, which is the second subfield. The field must be in the tree when an index follows,
    // because its node is used at once.
    TreeNode* field = w.fieldNode(what.left(3));
    return what.size() > 3 ? field->child(what.mid(4).toInt()) : field;
}

TEST(EditCommands, AddInTheFullScreenGrid)
{
    struct Case
    {
        const char* name;
        const char* select;
        bool subfield;
        int rowFromSelection; // where the blank row goes, relative to the selection's row; 99 the end
        int cursorcol;
    };
    // 200 has two subfields on the rows below it, so a subfield added to the field itself opens 3
    // rows below the field's row. With a field or subfield selected in front of which the row
    // goes, the new row takes the selected row's place, hence 0.
    const Case cases[] = {
        {"field in front of the selected field", "200", false, 0, ColTag},
        {"field at the end from the record row", "", false, 99, ColTag},
        {"subfield behind the field's last", "200", true, 3, ColCode},
        {"subfield in front of the selected one", "200/1", true, 0, ColCode},
    };
    for (const Case& c : cases) {
        Sample w(true);
        TreeNode* node = pick(w, QString::fromUtf8(c.select));
        w.click(node);
        // Taken before the add, because a row opened in front of the selection moves the selected
        // row down.
        const int selectedRow = w.rowOf(node);
        const int rows = w.grid.rows();
        c.subfield ? w.engine.addSubfield() : w.engine.addField();
        // Rows count from 0, so the old row count is the index of a row appended at the end.
        const int expected = c.rowFromSelection == 99 ? rows : selectedRow + c.rowFromSelection;
        // Stops the test here if no row was added, as the checks below read the row at the
        // expected index.
        ASSERT_EQ(w.grid.rows(), rows + 1) << c.name;
        EXPECT_EQ(w.state.pending.add.row, expected) << c.name;
        EXPECT_EQ(w.state.selection.chosen.cursorrow, expected) << c.name;
        EXPECT_EQ(w.state.selection.chosen.cursorcol, c.cursorcol) << c.name;
        EXPECT_EQ(w.grid.text(expected, ColStatus), QStringLiteral("add")) << c.name;
        // The waiting row belongs to no tree node yet, so its data reads as 0.
        EXPECT_EQ(w.grid.rowData(expected).toInt(), 0) << c.name;
        EXPECT_TRUE(w.state.pending.add.waits) << c.name;
        // One new row at a time; delete takes it back and nothing else.
        c.subfield ? w.engine.addSubfield() : w.engine.addField();
        // The repeated add finds the first one still waiting and opens no second row.
        EXPECT_EQ(w.grid.rows(), rows + 1) << c.name;
        // While an add waits, delete gives up the blank row and leaves the selected field or
        // subfield in place; the unchanged record text below shows it.
        w.engine.deleteSelection();
        EXPECT_EQ(w.grid.rows(), rows) << c.name;
        EXPECT_FALSE(w.state.pending.add.waits) << c.name;
        EXPECT_EQ(recordText(w), QString::fromUtf8(kRecord)) << c.name;
        expectViewsAgree(w, c.name);
    }
}

TEST(EditCommands, AddWithTheBoxes)
{
    Sample w;
    w.click(pick(w, QStringLiteral("200")));
    // Filled as they would be for the selected 200, so that finding them empty after the add shows
    // that the add cleared them.
    w.engine.boxes = {QStringLiteral("200"), QStringLiteral("1 "), QStringLiteral("|a书名"), {}};
    w.engine.addField();
    EXPECT_TRUE(w.engine.boxes.tagbox.isEmpty() && w.engine.boxes.contentbox.isEmpty());
    EXPECT_TRUE(w.state.pending.add.waits && w.state.pending.add.forfield);
    EXPECT_EQ(w.engine.commandview.focus, QStringLiteral("tag"));
    // The second box is labelled by what is being added: 2109 for a field here, 2110 for a
    // subfield below.
    EXPECT_EQ(w.engine.commandview.secondBoxLabel, 2109);
    // The selected 200 must survive this, since the delete is spent on the waiting add.
    w.engine.deleteSelection();
    EXPECT_FALSE(w.state.pending.add.waits);
    EXPECT_EQ(recordText(w), QString::fromUtf8(kRecord));

    w.click(pick(w, QStringLiteral("200/0")));
    w.engine.addSubfield();
    EXPECT_TRUE(w.state.pending.add.waits);
    EXPECT_TRUE(w.engine.commandview.codeList);
    EXPECT_EQ(w.engine.commandview.secondBoxLabel, 2110);
}

TEST(EditCommands, Refusals)
{
    struct Case
    {
        const char* name;
        const char* select;
        const char* command;
        bool fullscreen;
        const char* message;    // "" none
        const char* indicators; // 200's indicators the record holds for the case, "" as built
    };
    // Cut and delete refuse the same heading subfield and series link, but cut gives a message and
    // delete stays silent; both are silent on the leader and the record row. The whole linked 701
    // is refused to cut alone, and its deletion is tested further down. For the bad indicators
    // "2_" the first is outside 0,1, while the blank second one is accepted elsewhere with "1 ";
    // the message still lists both ranges.
    const Case cases[] = {
        {"field on a subfield row", "200/0", "addfield", false, "请选择插入字段位置", ""},
        {"subfield of a field without subfields", "001", "addsubfield", true, "该字段不可增加子字段", ""},
        {"subfield with bad indicators", "200", "addsubfield", true,
         "200指示符输入有误\n指示符1取值范围:0,1\n指示符2取值范围:UN\n", "2_"},
        {"copy of the record row", "", "copy", false, "找不到该字段设置", ""},
        {"copy of a subfield without a definition", "701/1", "copy", false, "找不到该字段设置", ""},
        {"cut a linked field", "701", "cut", false, "该字段已做连接，不可剪切！", ""},
        {"cut a heading subfield of a linked field", "701/0", "cut", false, "该字段已做连接，不可剪切！", ""},
        {"cut the embedded series link", "410/0", "cut", false, "该子字段是连接子字段，不可剪切！", ""},
        {"delete the embedded series link", "410/0", "delete", false, "", ""},
        {"delete a heading subfield of a linked field", "701/0", "delete", false, "", ""},
        {"cut the leader", "000", "cut", false, "", ""},
        {"delete the leader", "000", "delete", false, "", ""},
        {"delete the record row", "", "delete", false, "", ""},
        {"cut the record row", "", "cut", false, "", ""},
    };
    for (const Case& c : cases) {
        Sample w(c.fullscreen);
        // Item counts from 1, so Item(3) is the 200 behind 000 and 001. The record takes a blank
        // where the grid shows "_", so "2_" is stored as "2 "; both sides are set so that the case
        // itself does not put them out of step.
        if (*c.indicators) {
            // A record read with indicators its definition refuses, shown as read.
            w.state.editrecord->Item(3)->setIndicator(
                QString::fromUtf8(c.indicators).replace(QLatin1Char('_'), QLatin1Char(' ')));
            w.grid.setText(w.rowOf(w.fieldNode(QStringLiteral("200"))), ColIndicators,
                           QString::fromUtf8(c.indicators));
        }
        w.click(pick(w, QString::fromUtf8(c.select)));
        const int rows = w.grid.rows();
        const QString command = QString::fromUtf8(c.command);
        // The last branch takes every other word, so a misspelt command in the table would run as
        // a delete.
        if (command == QLatin1String("addfield"))
            w.engine.addField();
        else if (command == QLatin1String("addsubfield"))
            w.engine.addSubfield();
        else if (command == QLatin1String("copy"))
            w.engine.copySelection();
        else if (command == QLatin1String("cut"))
            w.engine.cutSelection();
        else
            w.engine.deleteSelection();
        // An empty message means that the list must be empty, so a silent refusal fails if it
        // starts to show something.
        const QStringList expected = *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{};
        EXPECT_EQ(w.messages.texts(), expected) << c.name;
        // Holds for the case with altered indicators too, because recordText leaves indicators
        // out.
        EXPECT_EQ(recordText(w), QString::fromUtf8(kRecord)) << c.name;
        EXPECT_EQ(w.grid.rows(), rows) << c.name;
        EXPECT_FALSE(w.state.pending.add.waits) << c.name;
        expectViewsAgree(w, c.name);
    }
}

TEST(EditCommands, AFieldDefinedWithoutSubfieldsTakesNoneWhateverTheFlagsCase)
{
    // The store keeps the flag as it was typed; the content rule reads it in any case, and so does the add.
    for (const char* flag : {"True", "true", "TRUE"}) {
        Sample w(true);
        // The write is asserted because the sample configuration already says "True": without it
        // the refusal below would still come and the other spellings would go untested.
        ASSERT_TRUE(w.settings.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\cnmarc\\001"),
                                            QStringLiteral("nosubfieldflag"), QString::fromLatin1(flag)));
        w.click(pick(w, QStringLiteral("001")));
        const int rows = w.grid.rows();
        w.engine.addSubfield();
        EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("该字段不可增加子字段")}) << flag;
        EXPECT_EQ(w.grid.rows(), rows) << flag;
        EXPECT_FALSE(w.state.pending.add.waits) << flag;
    }
}

TEST(EditCommands, CopyCutDeleteAndTheSelectionAfter)
{
    // A field with subfields copies as a block and pastes back whole.
    Sample w;
    w.click(pick(w, QStringLiteral("200")));
    w.engine.copySelection();
    // A reference to the window's own clipboard, so each check below sees what the latest command
    // left there.
    const editing::FieldClip& clip = w.clipboard;
    // One row for the field and one for each of its two subfields. It is an assertion because rows
    // 0 and 2 are read next.
    ASSERT_EQ(clip.cliprows.size(), 3);
    // Three blanks in place of a tag go with a block of rows; the real tag is in column 1 of the
    // first row, and a subfield's code in column 3 of its own row.
    EXPECT_EQ(clip.cliptag, QStringLiteral("   "));
    EXPECT_EQ(clip.cliprows.at(0).at(1), QStringLiteral("200"));
    EXPECT_EQ(clip.cliprows.at(2).at(3), QStringLiteral("|b"));

    // A single subfield from the boxes; an empty tag box copies nothing, cut copies even then.
    w.click(pick(w, QStringLiteral("200/1")));
    w.engine.boxes = {QString(), QStringLiteral("|b"), QStringLiteral("专著"), {}};
    w.engine.copySelection();
    // Still the three rows of the earlier block, which shows that the copy with an empty tag box
    // left the clipboard alone.
    EXPECT_EQ(clip.cliprows.size(), 3);
    w.engine.cutSelection();
    // A single item clears the block, so that a later paste cannot take up the old rows.
    EXPECT_TRUE(clip.cliprows.isEmpty());
    EXPECT_EQ(clip.clipcode, QStringLiteral("|b"));
    EXPECT_EQ(clip.clipcontent, QStringLiteral("专著"));
    EXPECT_EQ(recordText(w),
              QStringLiteral("000 00000nam;001 x;200 |a书名;410 |1200 0|a丛书|3MRV  12;701 |a张三|3MRV  34|4著"));
    expectViewsAgree(w, "cut subfield");
    // Cutting the last subfield selects its field.
    EXPECT_EQ(w.state.selection.chosen.currentnode, w.fieldNode(QStringLiteral("200")));

    struct Case
    {
        const char* name;
        const char* select;
        const char* record;
        // Looked up in the tree as it is after the removal, in the form pick takes; "" is the
        // record node.
        const char* selected;
    };
    // The next sibling takes over the selection: after "200/0" goes, the old |b has become "200/0"
    // itself. Deleting the last subfield moves on to the next field, 410, where cutting it above
    // selected its own field 200. With 701, the last field, gone there is no next one and the
    // record node is selected.
    const Case cases[] = {
        {"a linked field is deleted", "701", "000 00000nam;001 x;200 |a书名|b专著;410 |1200 0|a丛书|3MRV  12", ""},
        {"a field goes with its subfields, its next sibling selected", "200",
         "000 00000nam;001 x;410 |1200 0|a丛书|3MRV  12;701 |a张三|3MRV  34|4著", "410"},
        {"a subfield, its next sibling selected", "200/0",
         "000 00000nam;001 x;200 |b专著;410 |1200 0|a丛书|3MRV  12;701 |a张三|3MRV  34|4著", "200/0"},
        {"the last subfield, the next field selected", "200/1",
         "000 00000nam;001 x;200 |a书名;410 |1200 0|a丛书|3MRV  12;701 |a张三|3MRV  34|4著", "410"},
        {"a field without subfields", "001",
         "000 00000nam;200 |a书名|b专著;410 |1200 0|a丛书|3MRV  12;701 |a张三|3MRV  34|4著", "200"},
    };
    for (const Case& c : cases) {
        Sample d;
        d.click(pick(d, QString::fromUtf8(c.select)));
        d.engine.deleteSelection();
        EXPECT_EQ(recordText(d), QString::fromUtf8(c.record)) << c.name;
        EXPECT_EQ(d.state.selection.chosen.currentnode, pick(d, QString::fromUtf8(c.selected))) << c.name;
        // The cursor must follow to the row of the newly selected node, as rows below a removed
        // one move up.
        EXPECT_EQ(d.state.selection.chosen.cursorrow, d.rowOf(d.state.selection.chosen.currentnode)) << c.name;
        expectViewsAgree(d, c.name);
    }
}

TEST(EditCommands, OneCommandAtATime)
{
    Sample w(true);
    w.click(pick(w, QStringLiteral("200")));
    const int rows = w.grid.rows();
    {
        // The guard stands for a command in progress, and the inner block ends it: leaving the
        // block releases the engine for the add that follows.
        const EditEngine::CommandGuard running(w.engine);
        // Were the guard not held, the two commands below would run and the checks would say
        // nothing about blocking.
        ASSERT_TRUE(running);
        w.engine.addField();
        w.engine.deleteSelection();
        EXPECT_EQ(w.grid.rows(), rows);
        EXPECT_EQ(recordText(w), QString::fromUtf8(kRecord));
    }
    w.engine.addField();
    EXPECT_EQ(w.grid.rows(), rows + 1);
}

TEST(EditCommands, SeededSequenceKeepsTheViewsInStep)
{
    Sample w;
    // With a fixed seed mt19937 gives the same numbers on every platform, so a failing step can be
    // repeated. Adding, removing or moving a draw inside the loop changes all steps after it.
    std::mt19937 random(20260309);
    int changes = 0;
    for (int step = 0; step < 400; ++step) {
        const QString before = editortest::recordText(w);
        // An empty tree would make the modulo below divide by zero.
        if (w.tree.count() < 1)
            break;
        // Nodes are numbered from 1, so with 5 nodes this picks 1 to 5.
        TreeNode* node = w.tree.nodeAt(1 + int(random() % unsigned(w.tree.count())));
        w.click(node);
        w.state.layout.fullscreen = random() % 2;
        // The content is the same for whichever node is selected, so the box layout also meets
        // boxes that do not match the record.
        w.engine.boxes = {TreeNavigator::nodeTag(node).left(3), QString(), QStringLiteral("|a新"), {}};
        const std::string what = "step " + std::to_string(step);
        // Values 0 to 5 have their own case and 6 falls to the default, so each command is equally
        // likely.
        switch (random() % 7) {
        case 0: w.engine.copySelection(); break;
        case 1: w.engine.cutSelection(); break;
        case 2: w.engine.deleteSelection(); break;
        case 3: w.engine.pasterows(); break;
        case 4:
            // If the add is refused, as on a subfield row with the boxes, nothing waits and the
            // delete acts on the selection instead, so this step can change the record.
            w.engine.addField();
            w.engine.deleteSelection();
            break;
        case 5:
            w.engine.insertfield(QStringLiteral("701"), QStringLiteral("|4"), QStringLiteral("编"),
                                 QStringLiteral("addrelate"), 1, {}, {});
            break;
        default:
            w.engine.insertfield(QStringLiteral("300"), {}, QStringLiteral("|a注"), QStringLiteral("addnewfield"),
                                 int(random() % 3), node->key(), {});
            break;
        }
        // Refusals are expected along the way and their messages are not checked, so they are
        // dropped at each step.
        w.messages.shown.clear();
        expectViewsAgree(w, what.c_str());
        // Ends the walk at the first step that breaks agreement; later steps would start from
        // views already out of step and hide the cause.
        ASSERT_FALSE(::testing::Test::HasFailure()) << what;
        // The comparison adds 1 for a step that changed the record text and 0 for one that did
        // not.
        changes += editortest::recordText(w) != before;
    }
    // The walk has to change the record now and then to show anything.
    EXPECT_GT(changes, 20);
}

} // namespace
