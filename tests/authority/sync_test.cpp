// The record kept in step with the tree and grid: each action at field and
// subfield level, the place a new or pasted field takes, the indicators a new
// field gets, what the record keeps of an update, and a field or subfield that
// is not there. After each view step the record, tree and grid agree.
#include <gtest/gtest.h>

#include "AuthorityInvariant.h"
#include "AuthorityTestSupport.h"
#include "authority/RecordSync.h"
#include "editing/DocumentRules.h"

using namespace authority;
using authoritytest::makeRecord;
using Result = RecordSync::Result;

namespace {

const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);

// An authority window with its own clipboard and a RecordSync on top. A test selects a node, fills
// the state as the edit boxes would, calls sync.syncrecord and compares the text from fields().
struct SyncWindow : authoritytest::Window
{
    SyncWindow(const QString& family, std::initializer_list<authoritytest::FieldSpec> fields)
    {
        // This runs after the members are built, so sync already exists when the clipboard is set.
        // RecordSync therefore has to reach the clipboard through ctx at the time of a paste, not
        // keep what ctx held at construction.
        ctx.clipboard = &clip;
        // The record document takes defined fields and subfields only, as the window's own checks do first.
        for (const char* format : {"gfusmarc", "gfcnmarc"}) {
            // A tag or code used by a new case that adds data must be in these lists. Tag 500 is
            // left out; the cases use it for a field that is not there.
            for (const char* tag : {"001", "005", "100", "200", "300", "400", "410", "670"}) {
                define(QString::fromLatin1(format), QString::fromLatin1(tag), QStringLiteral("caption"),
                       QStringLiteral("字段"));
                // Both "|A" and "|A1" are defined, because one case adds by the settings form
                // "|A1" and expects the record to hold "|A".
                for (const char* code : {"|a", "|b", "|c", "|d", "|A", "|A1"})
                    define(QString::fromLatin1(format),
                           QString::fromLatin1(tag) + QLatin1Char('\\') + QString::fromLatin1(code),
                           QStringLiteral("caption"), QStringLiteral("子字段"));
            }
        }
        opening.takehandover(*makeRecord(family, fields), family);
        // Checked before any action, so that a mismatch caused by the setup is not mistaken for
        // one caused by the action under test.
        EXPECT_EQ(invariant(), QString());
    }
    QString invariant() const { return authoritytest::recordInvariant(state, grid, tree); }
    // Makes the n-th field node of a tag current, as a click does.
    void select(const QString& tag, int nth = 1)
    {
        platform::TreeNode* root = tree.nodeAt(1);
        for (int i = 0; i < root->childCount(); ++i) {
            // The counter goes down only on a matching tag, since && stops at a mismatch. With two
            // 400 fields and nth = 2, the first match leaves 1 and the second reaches 0 and is
            // clicked.
            if (root->child(i)->tag().toString() == tag && --nth == 0) {
                selection.nodeclick(root->child(i));
                return;
            }
        }
        // Reached when no field matches. The cases rely on this: an empty tag selects the record
        // row. A mistyped tag does the same without any failure.
        selection.nodeclick(root);
    }
    void selectSubfield(const QString& tag, int nth, int position)
    {
        select(tag, nth);
        // The click inside select has made the field the current node, and position counts from 1,
        // so position 2 is child(1). If select fell back to the root, this would pick a field
        // instead of a subfield.
        selection.nodeclick(state.chosen.currentnode->child(position - 1));
    }
    QStringList fields() const
    {
        // One string per field, tag/indicators/content. A 200 with indicators " 0" gives "200/
        // 0/|a张三", and an 001 without indicators gives "001//A1" with nothing between the slashes.
        QStringList list;
        for (const FieldPtr& f : state.editrecord->fields())
            list << f->id() + QLatin1Char('/') + f->indicator() + QLatin1Char('/') + f->content();
        return list;
    }
    editing::FieldClip clip;
    RecordSync sync{ctx, views};
};

const QString usmarc = QStringLiteral("usmarc");
const QString cnmarc = QStringLiteral("cnmarc");

} // namespace

// One action on a record that starts the same in each case: 001, 200 and two 400 fields. The
// expected list is the whole record, so a change to the wrong field or a wrong place shows up as
// well as wrong content.
struct FieldCase
{
    const char* name;
    EditAction action;
    const char* key;
    const char* current; // tag of the current field node ("" the root)
    // Counts from 1 among the fields with the tag in current. It has no effect when current is
    // empty.
    int nth;
    // Two characters reach a data field as they are. An empty value becomes two blanks in the new
    // 300, and the new 001 drops "12" altogether.
    const char* curind;
    const char* content; // curcontent, or the content box of an update
    Result result;
    QStringList expected; // the record afterwards, tag/indicators/content
};

TEST(Sync, FieldActionsPlaceAndChangeTheRightField)
{
    // In the first case 410 is added while the first 400 is current. It does not go next to that
    // field but behind both 400 fields, where a reader would put it. The typed "|a新 " loses its
    // trailing blank on the way, as does "|a改 " in the update.
    const FieldCase cases[] = {
        {"add at the current field of its block goes where the reader puts it",
         EditAction::Add,
         "410",
         "400",
         1,
         " 0",
         "|a新 ",
         Result::Done,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a张叁", "400/ 0/|a章三", "410/ 0/|a新"}},
        {"add at the second of its block goes where the reader puts it",
         EditAction::Add,
         "410",
         "400",
         2,
         " 0",
         "|a新",
         Result::Done,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a张叁", "400/ 0/|a章三", "410/ 0/|a新"}},
        {"add with no field of its block goes in tag order",
         EditAction::Add,
         "300",
         "",
         1,
         "",
         "|a注",
         Result::Done,
         {"001//A1", "200/ 0/|a张三", "300/  /|a注", "400/ 0/|a张叁", "400/ 0/|a章三"}},
        {"a new 001 has no indicators; at the root it goes last of its tag",
         EditAction::Add,
         "001",
         "",
         1,
         "12",
         "B2",
         Result::Done,
         {"001//A1", "001//B2", "200/ 0/|a张三", "400/ 0/|a张叁", "400/ 0/|a章三"}},
        {"delete the second 400",
         EditAction::Delete,
         "400",
         "400",
         2,
         "",
         "",
         Result::Done,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a张叁"}},
        {"delete a field that is not there",
         EditAction::Delete,
         "500",
         "",
         1,
         "",
         "",
         Result::NotFound,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a张叁", "400/ 0/|a章三"}},
        {"update keeps tag, indicators and place",
         EditAction::Update,
         "400",
         "400",
         1,
         "",
         "|a改 ",
         Result::Done,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a改", "400/ 0/|a章三"}},
        {"update of the last field re-appends it",
         EditAction::Update,
         "400",
         "400",
         2,
         "",
         "|a末",
         Result::Done,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a张叁", "400/ 0/|a末"}},
        {"update of a field that is not there",
         EditAction::Update,
         "500",
         "",
         1,
         "",
         "|ax",
         Result::NotFound,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a张叁", "400/ 0/|a章三"}},
        {"update at the record row names no field, not the first of the tag",
         EditAction::Update,
         "400",
         "",
         1,
         "",
         "|a改",
         Result::NotFound,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a张叁", "400/ 0/|a章三"}},
        {"delete at the record row names no field",
         EditAction::Delete,
         "400",
         "",
         1,
         "",
         "",
         Result::NotFound,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a张叁", "400/ 0/|a章三"}},
        {"an action the authority window does not sync",
         EditAction::AddPy,
         "400",
         "400",
         1,
         "",
         "",
         Result::Ignored,
         {"001//A1", "200/ 0/|a张三", "400/ 0/|a张叁", "400/ 0/|a章三"}},
    };
    for (const FieldCase& c : cases) {
        // Names the case in each failure message below it, including one raised while the window
        // is being built.
        SCOPED_TRACE(c.name);
        // A new window for each case, so that no action sees what an earlier one left behind.
        SyncWindow w(
            cnmarc,
            {{"001", "", "A1"}, {"200", " 0", "|a张三"}, {"400", " 0", "|a张叁"}, {"400", " 0", "|a章三"}});
        w.select(QString::fromUtf8(c.current), c.nth);
        // Filled in after the click, so whatever the click itself puts into the state is replaced
        // by the values of the case.
        w.state.curind = QString::fromUtf8(c.curind);
        w.state.curcontent = QString::fromUtf8(c.content);
        // An add takes its text from curcontent and an update from the content box. Filling both
        // lets one column of the table serve either action.
        w.state.typed.contentbox = QString::fromUtf8(c.content);
        EXPECT_EQ(w.sync.syncrecord(c.action, QString::fromUtf8(c.key), RowKind::Field), c.result);
        EXPECT_EQ(w.fields(), c.expected);
    }
}

// Both fields are added with the same one-character indicator entry, "1". The 005 ends with no
// indicators and the 670 with two blanks, so the field kind decides and the short entry is not
// carried over.
TEST(Sync, NewFieldIndicatorsFollowTheFieldKind)
{
    SyncWindow w(usmarc, {{"100", "1 ", "|a甲"}});
    // The flag marks 005 as a field without subfields. It has to be set before the add, which
    // decides by it.
    w.define(QStringLiteral("gfusmarc"), QStringLiteral("005"), QStringLiteral("nosubfieldflag"),
             QStringLiteral("True"));
    // A null tag matches no field, so this makes the record row current. The new fields then have
    // no neighbour to go by and are placed by tag: 005 in front of the 100, 670 behind it.
    w.select(QString());
    w.state.curind = QStringLiteral("1");
    // The two trailing blanks must still be there in the result, unlike those of a data field's
    // content, which an add strips.
    w.state.curcontent = QStringLiteral("20260101  ");
    EXPECT_EQ(w.sync.syncrecord(EditAction::Add, QStringLiteral("005"), RowKind::Field), Result::Done);
    w.state.curcontent = QStringLiteral("|a乙");
    EXPECT_EQ(w.sync.syncrecord(EditAction::Add, QStringLiteral("670"), RowKind::Field), Result::Done);
    // A field without subfields keeps empty indicators, and control data its blanks.
    EXPECT_EQ(w.fields(), (QStringList{"005//20260101  ", "100/1 /|a甲", "670/  /|a乙"}));
}

// A pasted field goes where the record reader puts it (so the saved file reads
// back in the record's order), and copied data keeps its blanks.
TEST(Sync, PastesGoToTheirOrderedPlace)
{
    // Runs one kind of paste in a window of its own and returns the record. The clipboard holds
    // different values for the two kinds, so the result tells which part of it was read.
    const auto pasted = [](EditAction action) {
        SyncWindow w(usmarc, {{"100", "1 ", "|a甲"}, {"400", "1 ", "|a乙"}});
        // These two members feed a single-field paste, which takes its tag from the key passed to
        // syncrecord. The result is a second 400 with indicators "0 " behind the first.
        w.clip.clipindicators = QStringLiteral("0 ");
        w.clip.clipcontent = QStringLiteral("|a丙  ");
        // The cells are caption, tag, indicators, subfield code and content. A field row leaves
        // the code empty; a subfield row leaves tag and indicators empty.
        w.clip.cliprows = {{QStringLiteral("名"), QStringLiteral("410"), QStringLiteral("2 "), QString(),
                            QStringLiteral("|a丁|b戊")},
                           {QStringLiteral("子"), QString(), QString(), QStringLiteral("|a"),
                            QStringLiteral("丁")}};
        w.select(QStringLiteral("400"));
        // Both actions get the key "400". Paste uses it as the tag, while PasteAll goes by the
        // first clipboard row and produces a 410.
        EXPECT_EQ(w.sync.syncrecord(action, QStringLiteral("400"), RowKind::Field), Result::Done);
        return w.fields();
    };
    EXPECT_EQ(pasted(EditAction::Paste), (QStringList{"100/1 /|a甲", "400/1 /|a乙", "400/0 /|a丙  "}));
    // The first clipboard row names tag, indicators and the whole content.
    EXPECT_EQ(pasted(EditAction::PasteAll), (QStringList{"100/1 /|a甲", "400/1 /|a乙", "410/2 /|a丁|b戊"}));
    SyncWindow w(usmarc, {{"100", "1 ", "|a甲"}});
    // Nothing has been copied here, so PasteAll finds no first row to take a tag from. It has to
    // answer NotFound and leave the record as it was.
    EXPECT_EQ(w.sync.syncrecord(EditAction::PasteAll, QString(), RowKind::Field), Result::NotFound);
    EXPECT_EQ(w.fields(), QStringList{"100/1 /|a甲"});
}

// The answer comes through state.findpos, not through the result. Positions count from 1 over the
// whole record: 100 is 1 and the two 400 fields are 2 and 3, so with the second one current the
// answer is 3.
TEST(Sync, FindAnswersThePositionOrNone)
{
    SyncWindow w(usmarc, {{"100", "1 ", "|a甲"}, {"400", "1 ", "|a乙"}, {"400", "1 ", "|a丙"}});
    w.select(QStringLiteral("400"), 2);
    w.sync.syncrecord(EditAction::Find, QStringLiteral("400"), RowKind::Field);
    EXPECT_EQ(w.state.findpos, 3);
    // The 3 from the search before is still in findpos, so a search without a hit has to overwrite
    // it with -1.
    w.sync.syncrecord(EditAction::Find, QStringLiteral("500"), RowKind::Field);
    EXPECT_EQ(w.state.findpos, -1);
}

// One subfield action on a 200 that starts as "|a甲|b乙". Content and shown are kept apart because
// the record holds the exact data, while the grid row puts blanks around the delimiters.
struct SubfieldCase
{
    const char* name;
    EditAction action;
    const char* key;
    int position; // the current subfield; 0 the field node itself
    // Goes into the content box. Delete and Paste leave it empty, as Paste takes its text from the
    // clipboard.
    const char* typed;
    Result result;
    const char* content; // the field's content afterwards in the record
    const char* shown;   // and in its row: spaced at its delimiters
};

TEST(Sync, SubfieldActionsRebuildTheFieldContent)
{
    // A current subfield gets the new one in front of it: "|c" at position 2 gives a, c, b. With
    // the field node current, position 0, it goes to the end. A trailing blank stays in the
    // record, so "新 " is stored as "|c新 ", but the grid text shows the same blank once, before the
    // next delimiter.
    const SubfieldCase cases[] = {
        {"add in front of the current subfield keeps the data's blanks", EditAction::Add, "|c", 2, "新 ",
         Result::Done, "|a甲|c新 |b乙", "|a 甲 |c 新 |b 乙"},
        {"add at the field node appends", EditAction::Add, "|c", 0, "新", Result::Done, "|a甲|b乙|c新",
         "|a 甲 |b 乙 |c 新"},
        {"a settings-form code is a capital", EditAction::Add, "|A1", 0, "大", Result::Done, "|a甲|b乙|A大",
         "|a 甲 |b 乙 |A 大"},
        {"update keeps the code and the data's trailing blanks", EditAction::Update, "|b", 2, "丙  ", Result::Done,
         "|a甲|b丙  ", "|a 甲 |b 丙"},
        {"delete", EditAction::Delete, "|a", 1, "", Result::Done, "|b乙", "|b 乙"},
        {"paste from the clipboard keeps the data's blanks", EditAction::Paste, "|d", 1, "", Result::Done,
         "|d贴 |a甲|b乙", "|d 贴 |a 甲 |b 乙"},
        {"an action the authority window does not sync", EditAction::AddPy, "|a", 1, "", Result::Ignored,
         "|a甲|b乙", "|a 甲 |b 乙"},
    };
    for (const SubfieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        SyncWindow w(cnmarc, {{"200", " 0", "|a甲|b乙"}, {"400", " 0", "|a丁"}});
        // Ends in a blank on purpose: the paste case expects "|d贴 |a甲|b乙", with the blank still in
        // front of the next delimiter.
        w.clip.clipcontent = QStringLiteral("贴 ");
        if (c.position)
            w.selectSubfield(QStringLiteral("200"), 1, c.position);
        else
            w.select(QStringLiteral("200"));
        w.state.typed.contentbox = QString::fromUtf8(c.typed);
        // The key is the subfield code here, not a tag. Which field is meant follows from the
        // current node.
        EXPECT_EQ(w.sync.syncrecord(c.action, QString::fromUtf8(c.key), RowKind::Subfield), c.result);
        EXPECT_EQ(w.state.editrecord->Item(1)->content(), QString::fromUtf8(c.content));
        // Grid row 2 belongs to the first field, the 200. This checks that the field's own row is
        // redrawn after a change to one of its subfields.
        EXPECT_EQ(w.grid.text(2, ColContent), QString::fromUtf8(c.shown));
    }
}

TEST(Sync, MissingSubfieldsAndFieldsChangeNothing)
{
    {
        // The only subfield deleted takes its field: a file could not hold a data
        // field without subfields (the window's delete takes the field's rows too).
        SyncWindow w(cnmarc, {{"001", "", "A1"}, {"200", " 0", "|a甲"}});
        w.selectSubfield(QStringLiteral("200"), 1, 1);
        EXPECT_EQ(w.sync.syncrecord(EditAction::Delete, QStringLiteral("|a"), RowKind::Subfield), Result::Done);
        EXPECT_EQ(w.fields(), QStringList{"001//A1"});
    }
    // A second window, because the delete above has already removed the 200 from the first one.
    SyncWindow w(cnmarc, {{"001", "", "A1"}, {"200", " 0", "|a甲"}});
    // A subfield the record no longer holds is not there.
    w.selectSubfield(QStringLiteral("200"), 1, 1);
    // Takes the subfield out of the record alone. Its tree node still exists and is current, so
    // the two calls below meet a node without a counterpart in the record and must answer
    // NotFound.
    w.state.editrecord->Item(2)->subfields()->remove(1, true);
    EXPECT_EQ(w.sync.syncrecord(EditAction::Update, QStringLiteral("|a"), RowKind::Subfield), Result::NotFound);
    EXPECT_EQ(w.sync.syncrecord(EditAction::Delete, QStringLiteral("|a"), RowKind::Subfield), Result::NotFound);
    // 001 has no subfields to change.
    w.select(QStringLiteral("001"));
    // The content of 001 is plain data without delimiters. Adding a subfield is refused, and "A1"
    // must not be turned into something with a code in it.
    EXPECT_EQ(w.sync.syncrecord(EditAction::Add, QStringLiteral("|a"), RowKind::Subfield), Result::NotFound);
    EXPECT_EQ(w.state.editrecord->Item(1)->content(), QStringLiteral("A1"));
}

// In template mode syncrecord does nothing and answers Ignored, even for a field add with content
// ready. The record object exists in such a window and has to stay empty.
TEST(Sync, TemplateWindowKeepsNoRecord)
{
    authoritytest::Window w;
    RecordSync sync(w.ctx, w.views);
    w.state.marcformat = QStringLiteral("gfcnmarc");
    w.state.templatemode = true;
    // The entries are flat: a field has tag, indicators and content, and a subfield has an empty
    // tag and its code in the second place. A subfield belongs to the field entry above it.
    w.state.templateentries = authoritytest::entries({{"200", " 0", "|a"}, {"", "|a", ""}});
    w.views.showtemplate();
    w.state.curcontent = QStringLiteral("|ax");
    EXPECT_EQ(sync.syncrecord(EditAction::Add, QStringLiteral("200"), RowKind::Field), Result::Ignored);
    EXPECT_EQ(w.state.editrecord->count(), 0);
}
