// The box panel's logic on a shown record: what the content box commits on
// Enter and on leaving, which keys it takes, its height, the authority lookup
// it starts; the tag and indicator boxes and the code list; the key table the
// window's key rules read; and the refusals of the paste command.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "editor/ContentBox.h"
#include "editor/EditorTexts.h"
#include "editor/FieldBoxes.h"
#include "editing/DocumentRules.h"
#include "editor/KeyTable.h"
#include "editor/PasteCommand.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

using namespace editor;
using editortest::EditorWorld;
using editortest::makeRecord;
using platform::TreeNode;

namespace {

// The initializer registers the environment before main() starts the tests. GoogleTest owns the
// object and deletes it, so nothing here may do so.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The cases lean on these entries: H on 245 |c and B on |b drive the trimming, T on 500 the silent
// key refusal, the member section the code list, and normhost with hosts\auth the authority
// server. 100 has no member section, which the code list test needs.
const QString kConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\usmarc\\008]\nnosubfieldflag=True\nspecialflag=T\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\005]\nnosubfieldflag=True\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\245]\nindicator1=0,1\nindicator2= 0-9\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\245\\|c]\nspecialflag=H\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\245\\|b]\nspecialflag=B\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\245\\member]\n|a=\n|b=\n|c=\n|A1=\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\100]\nauthority_name=name\nguifan_attr=name\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\928]\nnosubfieldflag=False\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\500]\nspecialflag=T\n"
    "[QuillcatClient\\normhost]\nhostname=auth\n"
    "[QuillcatClient\\hosts\\auth]\nURL=127.0.0.1:2100\nlanguage=GBK\n");

// The blanks are part of the value. The commit cases spell the same text out again with two more
// blanks at the end, so a change here does not reach them.
const QString k008 = QStringLiteral("830101s2026    xx            000 0 chi d");

// Joins the two box classes to one engine, one set of views and one record without any window. The
// tests play the window's part: they fill the box texts, set the marks and call the handlers in
// the order a user would cause them.
struct BoxWorld : EditorWorld
{
    // Members are constructed in the order they are declared: the views take the engine, and both
    // boxes take the engine and the views, so this order has to stay.
    EditEngine engine{ctx};
    // Views shown through the engine: their rows carry its record document's ids.
    RecordViews views{ctx, engine};
    ContentBox box{ctx, engine, nav, views};
    FieldBoxes fields{ctx, engine, nav, views};

    // Only the content of field 100 varies; the authority tests pass other headings to see the
    // query made from them.
    explicit BoxWorld(const char* author = "|aSmith, John")
    {
        // Set ahead of show(), so that the record is shown through these views.
        shownViews = &views;
        EXPECT_TRUE(configure(kConfig));
        show(QStringLiteral("usmarc"),
             makeRecord(QStringLiteral("usmarc"), {{"001", "", "0001"},
                                                   {"005", "", "20260309"},
                                                   {"008", "", k008.toUtf8().constData()},
                                                   {"100", "1 ", author},
                                                   {"245", "10", "|aTitle|bsub|cSomeone"},
                                                   {"500", "  ", "|aNote"},
                                                   {"928", "  ", "|aline"}}));
    }
    // Selects a field ("245") or one of its subfields ("245/0"), as a node click
    // fills the boxes.
    TreeNode* select(const QString& what)
    {
        // The first three characters are the tag, and whatever follows the slash is a child index:
        // "245/2" takes child 2 of 245, its |c.
        TreeNode* node = fieldNode(what.left(3));
        if (what.size() > 3)
            node = node->child(what.mid(4).toInt());
        click(node);
        // Read after the click, which is what sets the current row.
        const int row = state.selection.chosen.currentrow;
        // Both box objects keep their own copies of the tag and indicator texts, so both are
        // filled. On a subfield row the indicator box holds the code instead of indicators.
        box.tagbox = fields.tagbox = what.left(3);
        box.indicatorbox = fields.indicatorbox = what.size() > 3 ? grid.text(row, ColCode)
                                                                 : grid.text(row, ColIndicators);
        box.text = grid.text(row, ColContent);
        fields.label = editorString(what.size() > 3 ? 2110 : 2109);
        return node;
    }
    // Gives the first field with the tag as indicators, "#" and content. A control field has no
    // indicators, so its text starts with "#", as the 008 cases expect. An absent tag gives a null
    // string.
    QString field(const QString& tag) const
    {
        for (const FieldPtr& f : state.editrecord->fields())
            if (f->id() == tag)
                return f->indicator() + QLatin1Char('#') + f->content();
        return QString();
    }
};

// Builds a stroke as the key handlers take it: key code, modifier mask and the UTF-8 text the key
// would type.
KeyStroke key(int code, int shift = 0, const char* text = "")
{
    return {code, shift, QString::fromUtf8(text)};
}

TEST(ContentBoxCommit, TrimsOnEnterAndOnLeaving)
{
    // "typed" goes into the box; "grid" and "record" are the texts expected in the row and in the
    // whole field afterwards. onEnter chooses between enter() and leave().
    struct Case
    {
        const char* what;
        const char* typed;
        bool onEnter;
        const char* grid;
        const char* record;
    };
    const QString padded = k008 + QStringLiteral("  ");
    const Case cases[] = {
        // 008 keeps its blanks, on Enter and on leaving alike.
        {"008", "830101s2026    xx            000 0 chi d  ", true, "830101s2026    xx            000 0 chi d  ",
         "#830101s2026    xx            000 0 chi d  "},
        {"008", "830101s2026    xx            000 0 chi d  ", false, "830101s2026    xx            000 0 chi d  ",
         "#830101s2026    xx            000 0 chi d  "},
        // "H" drops the leading blanks; the data keeps its trailing ones, on leaving too.
        {"245/2", "  Doe  ", true, "Doe  ", "10#|aTitle|bsub|cDoe  "},
        {"245/2", "Doe  ", false, "Doe  ", "10#|aTitle|bsub|cDoe  "},
        // "B" drops the trailing blanks; no flag drops the leading ones.
        {"245/1", "  more  ", true, "  more", "10#|aTitle|b  more|cSomeone"},
        {"245/0", "  New  ", true, "New  ", "10#|aNew  |bsub|cSomeone"},
        // A field row is split into subfields; the blanks typed after a code go, the
        // data keeps its trailing ones (a control number's form).
        {"245", "  |aOther |cMe  ", true, "|aOther |cMe  ", "10#|aOther |cMe  "},
        {"245", "|aOther|cMe  ", false, "|aOther|cMe  ", "10#|aOther|cMe  "},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that no commit carries over into the next one.
        BoxWorld w;
        const QString what = QString::fromUtf8(c.what);
        w.select(what);
        // Focus comes before the text is replaced, in the order a user causes it.
        w.box.gotFocus();
        w.box.text = QString::fromUtf8(c.typed);
        // The text was assigned directly and no key went through keyDown(), so the mark that makes
        // it an edit is set by hand.
        w.box.mark = QStringLiteral("1");
        // No answer is queued for leave(), so those cases rely on the default answer to the save
        // prompt being one that saves.
        const ContentBox::Outcome outcome = c.onEnter ? w.box.enter() : w.box.leave();
        EXPECT_TRUE(outcome.committed) << c.what << " " << c.typed;
        // The row is looked up again from the node after the commit. Committing a whole field can
        // change its number of subfield rows: "|aOther|cMe  " leaves two where 245 had three.
        const int row = w.nav.getgridrow(w.state.selection.chosen.currentnode->key());
        EXPECT_EQ(w.grid.text(row, ColContent), QString::fromUtf8(c.grid)) << c.what << " " << c.typed;
        EXPECT_EQ(w.field(what.left(3)), QString::fromUtf8(c.record)) << c.what << " " << c.typed;
        // A commit clears the mark, so the same text no longer counts as an edit.
        EXPECT_EQ(w.box.mark, QStringLiteral("0"));
        EXPECT_EQ(w.grid.text(row, ColStatus), QStringLiteral("update")) << c.what;
    }
}

TEST(ContentBoxCommit, RefusalsAndMoves)
{
    {
        // A data field's text must begin with a code: message 2246, nothing saved.
        BoxWorld w;
        w.select(QStringLiteral("245"));
        w.box.text = QStringLiteral("no code");
        w.box.mark = QStringLiteral("1");
        const ContentBox::Outcome outcome = w.box.enter();
        // The focus goes back to the box, so the text can be corrected there.
        EXPECT_TRUE(outcome.focusBack);
        EXPECT_FALSE(outcome.committed);
        EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("请输入|符")});
        EXPECT_EQ(w.field(QStringLiteral("245")), QStringLiteral("10#|aTitle|bsub|cSomeone"));
    }
    {
        // Enter on an unchanged box commits nothing and moves to the next row.
        BoxWorld w;
        w.select(QStringLiteral("245/0"));
        w.box.gotFocus();
        // gotFocus() ran but nothing set the mark, so Enter is only a move.
        const ContentBox::Outcome outcome = w.box.enter();
        EXPECT_FALSE(outcome.committed);
        ASSERT_TRUE(outcome.moveTo);
        // From child 0 the next row is child 1 of the same field.
        EXPECT_EQ(outcome.moveTo, w.fieldNode(QStringLiteral("245"))->child(1));
    }
    {
        // Cancel at the save prompt keeps the record and shows the row again.
        BoxWorld w;
        w.select(QStringLiteral("245/0"));
        w.box.text = QStringLiteral("Changed");
        w.box.mark = QStringLiteral("1");
        // Queued before leave(), which asks the question during the call.
        w.messages.queueAnswer(platform::Answer::Cancel);
        const ContentBox::Outcome outcome = w.box.leave();
        EXPECT_TRUE(outcome.showRowAgain);
        EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("是否保存已修改内容")});
        EXPECT_EQ(w.field(QStringLiteral("245")), QStringLiteral("10#|aTitle|bsub|cSomeone"));
        // The mark is cleared although nothing was saved: after Cancel the typed text is given up,
        // not kept as a pending edit.
        EXPECT_EQ(w.box.mark, QStringLiteral("0"));
    }
}

TEST(ContentBoxKeys, WhichKeysEditAndWhichRunCommands)
{
    // "command" is the name handed to the window, empty for none. "mark" is the box's state after
    // the key, and "message" is what the user was told.
    struct Case
    {
        const char* what;
        KeyStroke stroke;
        ContentBox::Verdict verdict;
        const char* command;
        const char* mark;
        const char* message;
    };
    using V = ContentBox::Verdict;
    // Copying, cursor and function keys pass without marking an edit, while pasting, typing,
    // Backspace and input-method text set the mark. Ctrl+A and Ctrl+Z run commands instead of
    // their usual text actions. Ctrl with the letter after A is dropped with no command. Both 005
    // and 500 refuse typing, but only 005 gives a message.
    const Case cases[] = {
        {"245/0", key(vk::KeyC, shiftmask::Ctrl), V::Pass, "", "0", ""},
        {"245/0", key(vk::KeyV, shiftmask::Ctrl), V::Pass, "", "1", ""},
        {"245/0", key(vk::KeyA, shiftmask::Ctrl), V::Discard, "pop_addzd", "0", ""},
        {"245/0", key(vk::KeyZ, shiftmask::Ctrl), V::Discard, "pop_addsubzd", "0", ""},
        {"245/0", key(vk::KeyA + 1, shiftmask::Ctrl), V::Discard, "", "0", ""},
        {"245/0", key(vk::Left), V::Pass, "", "0", ""},
        {"245/0", key(vk::F1 + 1), V::Pass, "", "0", ""},
        {"245/0", key('X', 0, "x"), V::Pass, "", "1", ""},
        {"245/0", key(vk::Back), V::Pass, "", "1", ""},
        {"245/0", key(vk::ProcessKey, 0, "书"), V::Pass, "", "1", ""},
        {"005", key('1', 0, "1"), V::Discard, "", "0", "无权修改"},
        {"005", key(vk::ProcessKey, 0, "书"), V::Discard, "", "0", "无权修改"},
        {"500", key('X', 0, "x"), V::Discard, "", "0", ""},
    };
    for (const Case& c : cases) {
        BoxWorld w;
        w.select(QString::fromUtf8(c.what));
        // Gives each case its starting point: focus in the box and no edit marked, so a "1"
        // afterwards comes from the key under test.
        w.box.gotFocus();
        const ContentBox::KeyAnswer answer = w.box.keyDown(c.stroke);
        const QString name = QString::fromUtf8(c.what) + QLatin1Char(' ') + QString::number(c.stroke.code);
        EXPECT_EQ(answer.verdict, c.verdict) << name.toStdString();
        EXPECT_EQ(answer.command, QString::fromUtf8(c.command)) << name.toStdString();
        EXPECT_EQ(w.box.mark, QString::fromUtf8(c.mark)) << name.toStdString();
        // Joining turns an empty list into an empty string, so one comparison covers both no
        // message and one message.
        EXPECT_EQ(w.messages.texts().join(QLatin1Char('|')), QString::fromUtf8(c.message)) << name.toStdString();
    }
}

TEST(ContentBoxKeys, EveryCtrlLetterAnswersTheKeyTable)
{
    // The box hands the window the command its rows of the key table bind,
    // and no command for a letter they leave to the text.
    for (int letter = 'A'; letter <= 'Z'; ++letter) {
        BoxWorld w;
        w.select(QStringLiteral("245/0"));
        w.box.gotFocus();
        const ContentBox::KeyAnswer answer = w.box.keyDown(key(letter, shiftmask::Ctrl));
        // The expected command comes from the key table itself, so a new binding needs no change
        // here. The case table of the test above does name two commands literally and would need
        // one.
        const QString bound = editing::boundCommand(editing::cataloguingKeys(), letter, shiftmask::Ctrl,
                                                    editing::KeyPlace::ContentBox);
        EXPECT_EQ(answer.command, bound) << "Ctrl+" << char(letter);
        // A bound letter has to be discarded, or the text box would act on it as well. An unbound
        // letter may go either way: Ctrl+C passes, Ctrl+B does not.
        EXPECT_TRUE(bound.isEmpty() || answer.verdict == ContentBox::Verdict::Discard) << "Ctrl+" << char(letter);
    }
}

TEST(ContentBoxText, HeightAnd928LineBreaks)
{
    // Heights grow in steps of 405. The limits are not evenly spaced: 65 characters still have the
    // first height, but 130 already take the third.
    const std::pair<int, int> heights[] = {{0, 405}, {65, 405}, {66, 810}, {129, 810}, {130, 1215}};
    for (const auto& [length, twips] : heights)
        EXPECT_EQ(contentBoxHeight(length), twips) << length;

    BoxWorld w;
    w.select(QStringLiteral("928"));
    w.box.gotFocus();
    w.box.text = QStringLiteral("|aone\r\ntwo\nthree");
    // changed() reports whether it had to rewrite the text. For 928 both kinds of line break are
    // taken out and nothing is put in their place, so "one", "two" and "three" run together.
    EXPECT_TRUE(w.box.changed());
    EXPECT_EQ(w.box.text, QStringLiteral("|aonetwothree"));
    EXPECT_EQ(w.state.pending.celldirty, 1);
    w.select(QStringLiteral("500"));
    w.box.text = QStringLiteral("|aone\ntwo");
    // 500 keeps its line break, so there is nothing to rewrite.
    EXPECT_FALSE(w.box.changed());
}

TEST(ContentBoxAuthority, OneTermQueryForTheTypedHeading)
{
    struct Case
    {
        const char* heading;
        const char* language;
        const char* query;
    };
    // The heading becomes one quoted term, so "and", "or" and "not" inside it stay plain words.
    // Quotes within it turn into blanks: A/B "C" gives two blanks before C and one after. With
    // utf-8 the bytes are written in hex without quotes: "ab c" becomes 61, 62, 20, 63.
    const Case cases[] = {
        {"|aSmith, John", "GBK", "\"Smith, John\"/1016/111"},
        {"|aCats and dogs or not", "GBK", "\"Cats and dogs or not\"/1016/111"},
        {"|aA/B \"C\"", "GBK", "\"A/B  C \"/1016/111"},
        {"|aab c", "utf-8", "61622063/1016/111"},
    };
    for (const Case& c : cases) {
        BoxWorld w(c.heading);
        // Replaces the GBK of the shared settings before the lookup reads the server's language.
        w.settings.writeSetting(platform::kClientKey, QStringLiteral("hosts\\auth"), QStringLiteral("language"),
                                QString::fromUtf8(c.language));
        w.select(QStringLiteral("100/0"));
        w.box.gotFocus();
        // A key that edits the heading notes field 100 for a later lookup. keyDown() does not
        // insert the character, so the query still shows the heading as the record has it.
        w.box.keyDown(key('X', 0, "x"));
        EXPECT_EQ(w.state.authority.authoritytag, QStringLiteral("100"));
        EXPECT_EQ(w.state.authority.authoritykind, 1);
        // Still in the field: nothing to look up yet.
        EXPECT_FALSE(w.box.authorityLookup());
        // Leaving the field makes the lookup due. select() has also overwritten the box text with
        // 245's, so the query cannot come from the box.
        w.select(QStringLiteral("245"));
        const std::optional<shell::ResultWindowRequest> request = w.box.authorityLookup();
        // ASSERT stops the test here, because the next lines dereference the request.
        ASSERT_TRUE(request) << c.heading;
        EXPECT_EQ(request->kind, QStringLiteral("gf_default1"));
        EXPECT_EQ(request->format, QStringLiteral("usmarc"));
        EXPECT_EQ(request->query, QString::fromUtf8(c.query)) << c.heading;
        ASSERT_TRUE(w.state.authority.pickedfield);
        ASSERT_EQ(w.state.authority.pickedfield->count(), 1);
        // Item() counts from 1, so this is the only field in the list.
        EXPECT_EQ(w.state.authority.pickedfield->Item(1)->id(), QStringLiteral("100"));
        // Found in two steps: normhost names the host "auth", and the hosts entry of that name
        // holds the address.
        EXPECT_EQ(w.state.origin.normhostaddress, QStringLiteral("127.0.0.1:2100"));
    }
}

TEST(ContentBoxAuthority, NoServerForgetsTheLookup)
{
    BoxWorld w;
    // Without this name there is no server to ask. It is removed after the world has been
    // configured and before the key starts a lookup.
    w.settings.deleteSetting(platform::kClientKey, QStringLiteral("normhost"), QStringLiteral("hostname"));
    w.select(QStringLiteral("100/0"));
    w.box.gotFocus();
    w.box.keyDown(key('X', 0, "x"));
    w.select(QStringLiteral("245"));
    EXPECT_FALSE(w.box.authorityLookup());
    // Tag and node are both forgotten, so the failed lookup does not stay pending.
    EXPECT_TRUE(w.state.authority.authoritytag.isEmpty());
    EXPECT_FALSE(w.state.authority.authoritynode);
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("配置表中无缺省主机信息。")});
}

TEST(FieldBoxesLogic, TagIndicatorsAndCodes)
{
    BoxWorld w;
    w.select(QStringLiteral("245"));
    // Only digits, Backspace and "." reach the tag box; a letter is dropped silently.
    EXPECT_EQ(w.fields.tagKeyPress(QLatin1Char('x')), FieldBoxes::Verdict::Discard);
    EXPECT_EQ(w.fields.tagKeyPress(QLatin1Char('2')), FieldBoxes::Verdict::Pass);
    EXPECT_TRUE(w.messages.texts().isEmpty());
    // One indicator typed: stored with a blank, shown with "_".
    w.fields.indicatorGotFocus();
    w.fields.indicatorbox = QStringLiteral("1");
    // Must follow the assignment: the box is a plain text member here, so the handler has to be
    // told of the change.
    w.fields.indicatorChanged();
    // The stored "10" becomes "1 ": the single typed character fills the first place and a blank
    // the second. Enter then sends the focus to the content box.
    const FieldBoxes::Outcome outcome = w.fields.indicatorEnter();
    EXPECT_EQ(outcome.focus, FieldBoxes::Focus::Content);
    EXPECT_EQ(w.grid.text(w.state.selection.chosen.currentrow, ColIndicators), QStringLiteral("1_"));
    EXPECT_EQ(w.field(QStringLiteral("245")), QStringLiteral("1 #|aTitle|bsub|cSomeone"));
    // A bad indicator keeps the box with the check's message.
    w.fields.indicatorbox = QStringLiteral("7");
    // 7 is not in the 0,1 that the settings list for the first indicator of 245.
    w.fields.indicatorChanged();
    EXPECT_EQ(w.fields.indicatorLeave().focus, FieldBoxes::Focus::Indicator);
    // The mark stays set, so the refused text still counts as an open edit, while the record keeps
    // the "1 " stored before.
    EXPECT_EQ(w.fields.indicatorMark, QStringLiteral("1"));
    EXPECT_TRUE(w.messages.texts().last().contains(QStringLiteral("指示符输入有误")));
    EXPECT_EQ(w.field(QStringLiteral("245")), QStringLiteral("1 #|aTitle|bsub|cSomeone"));

    // The code list: the member codes in their record form, or message 2204.
    w.select(QStringLiteral("245/0"));
    // On a subfield row this box holds a code, so entering it offers the list of codes in place of
    // indicator typing.
    EXPECT_TRUE(w.fields.indicatorGotFocus().showList);
    EXPECT_TRUE(w.fields.listGotFocus().showList);
    // Follows the order of the member section. Its entry |A1 is listed as |A, the form the code
    // has in a record.
    EXPECT_EQ(w.fields.listitems, QStringList({"|a", "|b", "|c", "|A"}));
    w.select(QStringLiteral("100/0"));
    EXPECT_TRUE(w.fields.listGotFocus().hideList);
    EXPECT_EQ(w.messages.texts().last(), QStringLiteral("找不到该子字段设置"));

    // A tag that may not be changed refuses typing.
    w.select(QStringLiteral("005"));
    // The same kind of key passed on 245 above; here the field itself is closed, so even a digit
    // is refused, and with a message.
    EXPECT_EQ(w.fields.tagKeyPress(QLatin1Char('1')), FieldBoxes::Verdict::Discard);
    EXPECT_EQ(w.messages.texts().last(), QStringLiteral("无权修改"));
}

TEST(KeyTableMapping, QtKeysToKeyCodes)
{
    struct Case
    {
        int qt;
        Qt::KeyboardModifiers modifiers;
        int code;
        int shift;
    };
    // Both Enter keys share one code, while a keypad 5 and a main-row 5 have different ones. A
    // shifted character goes back to its key: "!" becomes '1' with Shift. The keypad modifier
    // leaves no trace in the shift mask.
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, vk::KeyA, shiftmask::Ctrl},
        {Qt::Key_Return, Qt::NoModifier, vk::Return, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, vk::Return, 0},
        {Qt::Key_Right, Qt::AltModifier, vk::Right, shiftmask::Alt},
        {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, vk::KeyD, shiftmask::Ctrl | shiftmask::Shift},
        {Qt::Key_5, Qt::KeypadModifier, vk::Numpad0 + 5, 0},
        {Qt::Key_5, Qt::NoModifier, '5', 0},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1', shiftmask::Shift},
        {Qt::Key_Period, Qt::NoModifier, 190, 0},
        {Qt::Key_Delete, Qt::NoModifier, vk::Delete, 0},
        {Qt::Key_F2, Qt::NoModifier, vk::F1 + 1, 0},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.qt, c.modifiers);
        const KeyStroke stroke = keyStroke(event);
        EXPECT_EQ(stroke.code, c.code) << c.qt;
        EXPECT_EQ(stroke.shift, c.shift) << c.qt;
        // The way back is not checked for these two rows. '1' was reached from Key_Exclam, for
        // instance, and the code alone does not tell that from a plain 1.
        if (c.code != '1' && c.code != 190) {
            // Return and keypad Enter share a code, so the way back can give only one of them,
            // Key_Return.
            EXPECT_EQ(qtKey(c.code), c.qt == Qt::Key_Enter ? Qt::Key_Return : Qt::Key(c.qt)) << c.qt;
        }
    }
    // Text still being composed is not a key yet and gives None. Only a commit string counts as
    // typing, and it carries its text along.
    QInputMethodEvent preedit(QStringLiteral("shu"), {});
    EXPECT_EQ(keyStroke(preedit).code, vk::None);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("书"));
    EXPECT_EQ(keyStroke(commit).code, vk::ProcessKey);
    EXPECT_EQ(keyStroke(commit).text, QStringLiteral("书"));
    // A character without a key code of its own is typed text, never a move.
    for (const QString& typed : {QStringLiteral("é"), QStringLiteral("中")}) {
        // Qt names no key here, so the event's text is all that keyStroke() can go by.
        const QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        EXPECT_EQ(keyStroke(key).code, vk::ProcessKey) << typed.toStdString();
        EXPECT_EQ(keyStroke(key).text, typed);
    }
}

TEST(PasteRefusals, LinkedHeadingsStayWhole)
{
    // 701 and 410 have a guifan_attr and 200 has none.
    const QString config = QStringLiteral(
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\nguifan_attr=name\n"
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\410]\nguifan_attr=title\n");
    struct Case
    {
        const char* name;
        const char* select;
        const char* cliptag;
        const char* clipcode;
        const char* clipcontent;
        bool block;
        bool allowed;
    };
    // Only the first 701 and the 410 carry a |3 link. In the linked 701 the heading code |a is
    // refused and |4 is allowed, while the second 701, without |3, takes |a as well. In the linked
    // 410 the refused code is |1. A copied block is refused when its own content holds |3, even
    // with the unlinked 200 selected.
    const Case cases[] = {
        {"linked field on the clipboard", "200", "701", "", "|a王五|3MRV  1", true, false},
        {"heading code into a linked field", "701/0", "701", "|a", "李四", false, false},
        {"non-heading code into a linked field", "701/0", "701", "|4", "著", false, true},
        {"heading code into an unlinked field", "701#2/0", "701", "|a", "李四", false, true},
        {"a field while a linked heading is selected", "701", "200", "", "|a书", false, false},
        {"series link into a linked 410", "410", "410", "|1", "2001 |a丛书", false, false},
        {"other subfield into a linked 410", "410", "410", "|v", "3", false, true},
    };
    for (const Case& c : cases) {
        editortest::Window w(config, {{"200", "1 ", "|a书名"},
                                      {"410", " 0", "|12001 |a旧丛书|3MRV  9"},
                                      {"701", " 0", "|a张三|4著|3MRV  1"},
                                      {"701", " 0", "|a赵六|4著"}});
        editing::FieldClip& clip = w.clipboard;
        clip = editing::FieldClip();
        // The clipboard has two shapes: a block is a list of rows whose second and last cells are
        // tag and content, while a single field or subfield uses the three clip members. A clip
        // with an empty code stands for a whole field.
        if (c.block) {
            clip.cliprows = {{QString(), QString::fromUtf8(c.cliptag), QStringLiteral("_0"), QString(),
                              QString::fromUtf8(c.clipcontent)}};
        } else {
            clip.cliptag = QString::fromUtf8(c.cliptag);
            clip.clipcode = QString::fromUtf8(c.clipcode);
            clip.clipcontent = QString::fromUtf8(c.clipcontent);
        }
        const QString select = QString::fromUtf8(c.select);
        // "701#2/0" reads as tag 701, second occurrence, child 0. Without "#" the first occurrence
        // is taken, and without "/" the field row itself.
        const int occurrence = select.contains(QLatin1Char('#')) ? 2 : 1;
        TreeNode* node = w.fieldNode(select.left(3), occurrence);
        if (select.contains(QLatin1Char('/')))
            node = node->child(select.section(QLatin1Char('/'), 1).toInt());
        w.click(node);
        PasteCommand paste(w.ctx, w.engine);
        // Only the permission is asked for and nothing is pasted, so the record stays as built. A
        // refusal shows no message at this point either.
        EXPECT_EQ(paste.allowed(), c.allowed) << c.name;
        EXPECT_TRUE(w.messages.texts().isEmpty()) << c.name;
    }
}

} // namespace
