// What a window shows again after an operation: the fields and the subfields
// whose own rows changed, decided from the notice and the document alone, each
// once and in record order, for the operations the windows run; and the notice
// naming the field a subfield left, taken out or moved into another field.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "DocumentIds.h"
#include "editing/NoticedItems.h"
#include "editing/RecordDocument.h"
#include "editing/SettingsFieldRules.h"

#include <functional>

namespace {

using editing::EditResult;
using editing::ItemId;
using editing::RecordDocument;

// Operations are run on a real document and the change notice each one returns is turned into the
// items a window must show again. In the first test every case gets its own Desk, runs one
// function on it, passes the notice to noticeditems, and has Desk::named turn the resulting ids
// into readable text for comparison. The second test goes a level lower: it edits a clone of a
// DocumentState by hand and checks what changesbetween puts in the notice. The environment
// registered here is set up before either test runs.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// 100 and 245 do not repeat, the indicators are a blank and a digit; $a, $b,
// $c and $x are defined where used.
QString definitions()
{
    // The prefix is left open so that it can head two kinds of section: one ending in the tag,
    // such as 245, for the field, and one ending in the tag, a backslash and a code, such as |a,
    // for a subfield.
    const QString key = QStringLiteral("[QuillcatClient\\myapp\\configuration\\usmarc\\");
    QString body;
    for (const char* tag : {"100", "245", "500", "650"}) {
        const QString t = QString::fromLatin1(tag);
        const bool once = t == QLatin1String("100") || t == QLatin1String("245");
        body += key + t + QStringLiteral("]\nrepeat=") + (once ? QStringLiteral("NR") : QStringLiteral("R"))
                + QStringLiteral("\nindicator1=UN\nindicator2=0-9\n");
        for (const char* code : {"a", "b", "c", "x"})
            body += key + t + QStringLiteral("\\|") + QString::fromLatin1(code) + QStringLiteral("]\nrepeat=R\n");
    }
    return body;
}

// A record opened over its own settings, built anew for each case so that no edit, undo step or id
// carries over. Its helpers look items up by tag and position, because ids are given out by the
// document and cannot be written into the cases.
struct Desk
{
    Desk() : rules(fixture.store, QStringLiteral("usmarc")), doc(rules, QStringLiteral("usmarc"))
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // setup is only reported here. The definitions are written before the record is opened and
        // edited.
        EXPECT_TRUE(fixture.configure(definitions()));
        // The record has no 100 field, which leaves that non-repeatable tag free for a case to
        // insert, and it has two 500 fields so that cases can tell a field from its neighbour of
        // the same tag.
        doc.open(*editortest::makeRecord(QStringLiteral("usmarc"), {{"000", "", "00000nam  2200000   4500"},
                                                                    {"001", "", "12"},
                                                                    {"245", "10", "|aTitle|bOther|cBy"},
                                                                    {"500", "  ", "|aFirst note"},
                                                                    {"500", "  ", "|aSecond note"},
                                                                    {"650", " 0", "|aTopic|xSub"}}));
    }

    // The n-th field (1-based) of tag, and its m-th subfield.
    ItemId field(const char* tag, int n = 1) const { return editingtest::fieldid(doc, tag, n); }
    // The subfield's position comes before the field's: sub("500", 1, 2) is the first subfield of
    // the second 500.
    ItemId sub(const char* tag, int m, int n = 1) const { return editingtest::subfieldid(doc, tag, m, n); }

    // "245:Title" for a field (its first subfield's data, a control field's
    // data), "245$b=Other" for a subfield.
    QString named(ItemId id) const
    {
        // The id is looked up in the document as it stands after the operation, so the text shows
        // new data, and an id whose item no longer exists reads "gone" instead of failing.
        const editing::ItemPlace at = doc.find(id);
        if (!at.field)
            return QStringLiteral("gone");
        const ::field& f = *at.field;
        // Subfield positions count from 1, and 0 means that the id is the field's own.
        if (at.subfield > 0) {
            const SubfieldPtr s = f.subfields()->Item(at.subfield);
            // The stored code begins with its delimiter, so "|b" loses one character and prints as
            // "$b".
            return f.id() + QLatin1Char('$') + s->subid.mid(1) + QLatin1Char('=') + s->subcontent;
        }
        // The collection is asked for only after the field is known to have one; a control field
        // such as 001 falls through to its content.
        const bool data = f.hasSubfieldCollection() && f.subfields()->count() > 0;
        return f.id() + QLatin1Char(':') + (data ? f.subfields()->Item(1)->subcontent : f.content());
    }
    QStringList named(const QList<ItemId>& ids) const
    {
        QStringList names;
        for (ItemId id : ids)
            names << named(id);
        return names;
    }

    // The order of these members matters: rules is built on the fixture's store and doc on rules.
    // Members are initialized in the order declared and destroyed in reverse, so each one outlives
    // what refers to it.
    editortest::SettingsFixture fixture;
    editing::SettingsFieldRules rules;
    RecordDocument doc;
};

struct NoticedCase
{
    const char* name;
    // Returns the result whose notice is under test; earlier steps of a case are done inside and
    // check their own success.
    std::function<EditResult(Desk&)> run;
    QStringList fields;
    QStringList subfields;
};

TEST(NoticedItems, EachOperationShowsItsFieldsAndTheSubfieldsItChanged)
{
    // Expected names are those after the operation. Moving the second subfield of 650 before the
    // first makes Sub the first data, so the field reads "650:Sub". Moves and indicator changes
    // list a field with no subfields, and removed items appear in neither list.
    const NoticedCase cases[] = {
        {"subfield data",
         [](Desk& d) { return d.doc.setSubfieldData(d.sub("245", 2), QStringLiteral("New")); },
         {"245:Title"},
         {"245$b=New"}},
        {"subfield code",
         [](Desk& d) { return d.doc.setSubfieldCode(d.sub("650", 2), QStringLiteral("c")); },
         {"650:Topic"},
         {"650$c=Sub"}},
        {"indicators",
         [](Desk& d) { return d.doc.setIndicators(d.field("650"), QStringLiteral(" 7")); },
         {"650:Topic"},
         {}},
        {"control data",
         [](Desk& d) { return d.doc.setControlData(d.field("001"), QStringLiteral("13")); },
         {"001:13"},
         {}},
        {"subfield inserted",
         [](Desk& d) { return d.doc.insertSubfield(d.field("650"), 0, "x", "More"); },
         {"650:Topic"},
         {"650$x=More"}},
        {"subfield removed, its field stays",
         [](Desk& d) { return d.doc.remove(d.sub("245", 2)); },
         {"245:Title"},
         {}},
        {"a field's last subfield removed, the field with it",
         [](Desk& d) { return d.doc.remove(d.sub("500", 1, 2)); },
         {},
         {}},
        {"whole field removed", [](Desk& d) { return d.doc.remove(d.field("650")); }, {}, {}},
        {"subfield moved",
         [](Desk& d) { return d.doc.moveSubfield(d.sub("650", 2), d.sub("650", 1)); },
         {"650:Sub"},
         {}},
        {"field moved",
         [](Desk& d) { return d.doc.moveField(d.field("500", 2), d.field("500", 1)); },
         {"500:Second note"},
         {}},
        {"several items of one field, that field once",
         [](Desk& d) {
             // The first subfield of 245 becomes two, $a One and $c Two. Both are listed in record
             // order, while the field they share is listed once.
             return d.doc.splitSubfield(d.sub("245", 1), {{QStringLiteral("|a"), QStringLiteral("One")},
                                                          {QStringLiteral("|c"), QStringLiteral("Two")}});
         },
         {"245:One"},
         {"245$a=One", "245$c=Two"}},
        {"field inserted with its subfields",
         [](Desk& d) { return d.doc.insertField("650", " 7", "|aNew|xHistory"); },
         {"650:New"},
         {"650$a=New", "650$x=History"}},
        {"a removal undone",
         [](Desk& d) {
             // The removal is only preparation, and the notice examined is that of the undo, which
             // brings $c back.
             EXPECT_TRUE(d.doc.remove(d.sub("245", 3)).accepted);
             return d.doc.undo();
         },
         {"245:Title"},
         {"245$c=By"}},
        // The newer field's items have the higher ids; the record's order rules.
        {"fields of several, in record order, not by id",
         [](Desk& d) {
             // The 100 field is inserted and then marked saved so that the later reset returns to
             // a record that holds it, with Smith as its data. The three edits that follow give
             // the reset something to put back in three different fields.
             EXPECT_TRUE(d.doc.insertField("100", "1 ", "|aSmith").accepted);
             d.doc.markSaved();
             EXPECT_TRUE(d.doc.setSubfieldData(d.sub("650", 1), QStringLiteral("Other")).accepted);
             EXPECT_TRUE(d.doc.setSubfieldData(d.sub("100", 1), QStringLiteral("Jones")).accepted);
             EXPECT_TRUE(d.doc.remove(d.sub("245", 2)).accepted);
             return d.doc.resetToOpened();
         },
         {"100:Smith", "245:Title", "650:Topic"},
         {"100$a=Smith", "245$b=Other", "650$a=Topic"}},
    };
    for (const NoticedCase& c : cases) {
        Desk d;
        const EditResult result = c.run(d);
        EXPECT_TRUE(result.accepted) << c.name;
        const editing::NoticedItems items = editing::noticeditems(d.doc, result.notice);
        EXPECT_EQ(d.named(items.fields), c.fields) << c.name;
        EXPECT_EQ(d.named(items.subfields), c.subfields) << c.name;
    }
}

// A subfield that leaves its field, taken out or moved into another, names
// that field among the fields that lost one, when the field is still there;
// one moved into another field is named moved.
TEST(NoticedItems, TheNoticeNamesTheFieldASubfieldLeft)
{
    // The states are built directly from records, without rules or a RecordDocument, so the edits
    // below can change the collections freely.
    ItemId next = 1;
    const editing::DocumentState before(editortest::makeRecord(QStringLiteral("usmarc"),
                                                               {{"245", "10", "|aTitle|bOther"},
                                                                {"500", "  ", "|aNote"},
                                                                {"650", " 0", "|aTopic"}}),
                                        next);
    // The item at a field's position (1-based) in before, and at its subfield's (0: the field).
    using Place = QPair<int, int>;
    // Places are read in the state before the edit: {1, 2} is the $b of 245 and {1, 0} is 245
    // itself. An item that has left its field can still be named this way.
    const auto idOf = [&](const Place& at) {
        const FieldPtr f = before.record().Item(at.first);
        return at.second ? before.idOf(*f->subfields()->Item(at.second)) : before.idOf(*f);
    };
    struct LeftCase
    {
        const char* name;
        std::function<void(colfield&)> edit;
        QList<Place> removedfrom;
        QList<Place> moved;
    };
    // removedfrom names the field a subfield left, not the subfield. Removing the whole 500
    // therefore gives an empty list, since no field is left to name, and changing data in place
    // moves nothing.
    const LeftCase cases[] = {
        {"taken out", [](colfield& r) { r.Item(1)->subfields()->remove(2, true); }, {{1, 0}}, {}},
        {"moved into another field",
         [](colfield& r) {
             // The subfield is held before it is removed, and the same object is then appended to
             // the 500 field. That is what makes this a move and not a removal plus a new
             // subfield.
             const SubfieldPtr s = r.Item(1)->subfields()->Item(2);
             r.Item(1)->subfields()->remove(2, true);
             r.Item(2)->subfields()->append_subfield(s);
         },
         {{1, 0}},
         {{1, 2}}},
        {"its field removed with it", [](colfield& r) { r.remove(2); }, {}, {}},
        {"data changed in place",
         [](colfield& r) { r.Item(3)->subfields()->Item(1)->subcontent = QStringLiteral("Other"); },
         {},
         {}},
    };
    for (const LeftCase& c : cases) {
        // Only the clone is edited. The notice is compared with ids taken from before, so a clone
        // has to keep the ids of the items it copies.
        editing::DocumentState after = before.clone();
        c.edit(after.record());
        const editing::ChangeNotice notice = editing::changesbetween(before, after);
        QList<ItemId> removedfrom;
        QList<ItemId> moved;
        for (const Place& at : c.removedfrom)
            removedfrom << idOf(at);
        for (const Place& at : c.moved)
            moved << idOf(at);
        EXPECT_EQ(notice.removedfrom, removedfrom) << c.name;
        EXPECT_EQ(notice.moved, moved) << c.name;
    }
}

} // namespace
