// The record document: each operation accepted and refused with the window's
// message, a refusal changing nothing, ids that survive inserts, deletes, moves
// and re-sorts, the change notices, undo, "|" held as data, the leader's rules,
// and a seeded walk of operations checked against a plain reference after each.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "DocumentIds.h"
#include "editing/ControlField.h"
#include "editing/RecordDocument.h"
#include "editing/SettingsFieldRules.h"
#include "editing/TextNumbers.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"

#include <QSet>

#include <functional>
#include <map>
#include <random>

namespace {

using editing::EditResult;
using editing::ItemId;
using editing::RecordDocument;
namespace texts = editing::texts;

// The initializer runs before main, so the environment is registered by the time the tests start;
// the pointer itself is never read. Google Test takes ownership of the object and deletes it, so
// nothing here may.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// Definitions as a table: the tags below are defined, 100 and 245 do not
// repeat, codes a, b, c, x are defined everywhere and $b does not repeat;
// indicators are digits or blanks.
class TableRules : public editing::FieldRules
{
public:
    bool fieldDefined(const QString& tag) const override { return kDefined.contains(tag); }
    bool fieldRepeatable(const QString& tag) const override
    {
        return tag != QLatin1String("100") && tag != QLatin1String("245");
    }
    bool subfieldDefined(const QString&, const QString& code) const override
    {
        // Codes reach the rules with their bar, while several tests hand the document a bare "c"
        // or "b": the document has to put the bar in front before it asks.
        return QStringList{"|a", "|b", "|c", "|x"}.contains(code);
    }
    bool subfieldRepeatable(const QString&, const QString& code) const override
    {
        return code != QLatin1String("|b");
    }
    editing::IndicatorAnswer indicators(const QString&, const QString& value) const override
    {
        // Length is not checked and an empty value passes. An underscore is neither digit nor
        // blank, so "_7" can be accepted only because the document turns it into " 7" before
        // asking.
        for (QChar c : value) {
            if (!c.isDigit() && c != QLatin1Char(' '))
                return {false, QStringLiteral("指示符有误")};
        }
        return {true, QString()};
    }
    editing::TypedFieldText fieldText(const QString&, const QString& typed) const override
    {
        // Both ends are trimmed, then the text must be empty or start with a bar: " |aX " gives
        // true with "|aX", "One" gives false. Empty text passes here, so refusing a data field
        // left without any subfield is up to the document.
        const QString text = typed.trimmed();
        return {text.isEmpty() || text.startsWith(QLatin1Char('|')), text};
    }
    QString newIndicators(const QString&, const QString& given) const override
    {
        // A pair is kept only when it has exactly two characters; "" or "1" becomes two blanks. A
        // field inserted with its tag alone gets its blank indicators this way.
        return given.size() == 2 ? given : QStringLiteral("  ");
    }
    QString subfieldData(const QString&, const QString&, const QString& typed) const override
    {
        // Only leading blanks go: "  New" becomes "New", while blanks inside and at the end stay.
        // Walk::trimmed repeats this rule for the reference, so the two have to change together.
        qsizetype n = 0;
        while (n < typed.size() && typed.at(n) == QLatin1Char(' '))
            ++n;
        return typed.mid(n);
    }
    editing::PastedFieldText pastedField(const editing::FieldClip& clip) const override
    {
        // A clip with rows is read from its first row, where columns 1, 2 and 4 give tag,
        // indicators and content. QList::value returns an empty string for a missing column, and
        // newIndicators then turns empty indicators into blanks. A clip without rows is read from
        // its own members.
        if (!clip.cliprows.isEmpty())
            return {clip.cliprows.first().value(1), newIndicators({}, clip.cliprows.first().value(2)),
                    clip.cliprows.first().value(4)};
        return {clip.cliptag.trimmed(), clip.clipindicators, clip.clipcontent};
    }

    // 099 is defined on purpose, so that the 099 cases get past the definition check and meet the
    // document's own refusal. 200 is left out, so that retagging to it is refused as undefined.
    const QStringList kDefined{"001", "005", "008", "020", "099", "100", "245", "500", "650", "700", "856"};
};

// Twenty-four characters, the length of an ISO 2709 leader.
const char* const kLeader = "00878cam a2200229 i 4500";

ColfieldPtr sample()
{
    // Each row is tag, indicators and text. The two 500s give the moves and counts a group to work
    // in, 100 has a single subfield so that removing it empties the field, and 650 stands last,
    // which some tests rely on when they look at the last line. Every call builds a new record, so
    // the result can serve as an untouched reference.
    return editortest::makeRecord(QStringLiteral("usmarc"), {{"000", "", kLeader},
                                                             {"001", "", "ocm123"},
                                                             {"020", "  ", "|a9787000000001"},
                                                             {"100", "1 ", "|aSmith"},
                                                             {"245", "10", "|aTitle|bOther"},
                                                             {"500", "  ", "|aFirst note"},
                                                             {"500", "  ", "|aSecond note"},
                                                             {"650", " 0", "|aTopic|xSub"}});
}

// The record as lines "tag|indicators|content", a data field's content from its subfields.
QString shown(const colfield& record)
{
    QStringList lines;
    for (const FieldPtr& f : record.fields()) {
        QString content = f->content();
        // Subfields are printed one by one with the code in brackets, so a bar inside data cannot
        // be mistaken for a code: "|aA|bB" held in one subfield shows as [|a]A|bB, in two as
        // [|a]A[|b]B. The field's own text form is not read here; tests that care compare it with
        // contentrefresh().
        if (f->hasSubfieldCollection()) {
            content.clear();
            for (const SubfieldPtr& s : f->subfields()->items())
                content += QLatin1Char('[') + s->subid + QLatin1Char(']') + s->subcontent;
        }
        lines << f->id() + QLatin1Char('|') + f->indicator() + QLatin1Char('|') + content;
    }
    return lines.join(QLatin1Char('\n'));
}

// Each item's id with what it names: "245" for a field, "245$a" for a subfield.
std::map<ItemId, QString> named(const RecordDocument& doc)
{
    // A subfield's name carries its data as well, as in "650$x=Sub", so an id that slipped to a
    // neighbouring subfield shows up even where the codes are alike.
    std::map<ItemId, QString> names;
    for (const FieldPtr& f : doc.record().fields()) {
        names[doc.idOf(*f)] = f->id();
        if (!f->hasSubfieldCollection())
            continue;
        for (const SubfieldPtr& s : f->subfields()->items())
            names[doc.idOf(*s)] = f->id() + QLatin1Char('$') + s->subid.mid(1) + QLatin1Char('=') + s->subcontent;
    }
    return names;
}

template <class Rules>
struct DocWith
{
    // Members are initialised in the order declared, and doc is constructed with rules, so rules
    // has to stay first.
    Rules rules;
    RecordDocument doc{rules, QStringLiteral("usmarc")};
    // The sample is a temporary that dies at the end of this statement, so whatever the tests read
    // later must be the document's own record.
    DocWith() { doc.open(*sample()); }

    // The n-th field (1-based) of tag, and its m-th subfield.
    ItemId field(const char* tag, int n = 1) const { return editingtest::fieldid(doc, tag, n); }
    // The subfield's number comes before the field's: sub("650", 2) is the second subfield of the
    // first 650. The tests read an id of 0 from these helpers as "no such item".
    ItemId sub(const char* tag, int m, int n = 1) const { return editingtest::subfieldid(doc, tag, m, n); }
};

using Doc = DocWith<TableRules>;

struct OperationCase
{
    const char* name;
    // The operation gets the document as an argument and looks its ids up inside, because each
    // case runs on a document of its own.
    std::function<EditResult(Doc&)> run;
    int message;         // refused: the entry, else 0
    const char* text;    // refused: the text, else ""
    const char* changed; // accepted: the line the record then holds ("" for a removal)
};

TEST(RecordDocument, EachOperationAcceptedOrRefusedWithTheWindowsMessage)
{
    // A refusal is told either by a numbered entry in message or by a text of its own, and the
    // loop compares both, so a case that expects one also expects the other to be 0 or empty. A
    // case with neither, such as indicators for a control field, is refused silently.
    const OperationCase cases[] = {
        {"subfield data", [](Doc& d) { return d.doc.setSubfieldData(d.sub("245", 1), QStringLiteral("  New")); },
         0, "", "245|10|[|a]New[|b]Other"},
        {"subfield code", [](Doc& d) { return d.doc.setSubfieldCode(d.sub("245", 2), QStringLiteral("c")); }, 0,
         "", "245|10|[|a]Title[|c]Other"},
        {"undefined code", [](Doc& d) { return d.doc.setSubfieldCode(d.sub("245", 2), QStringLiteral("z")); },
         texts::kNoSubfieldDefinition, "", ""},
        {"indicators", [](Doc& d) { return d.doc.setIndicators(d.field("650"), QStringLiteral("_7")); }, 0, "",
         "650| 7|[|a]Topic[|x]Sub"},
        {"bad indicators", [](Doc& d) { return d.doc.setIndicators(d.field("650"), QStringLiteral("x")); }, 0,
         "指示符有误", ""},
        {"control field indicators",
         [](Doc& d) { return d.doc.setIndicators(d.field("001"), QStringLiteral("1")); }, 0, "", ""},
        {"control data", [](Doc& d) { return d.doc.setControlData(d.field("001"), QStringLiteral("ocm9 |9")); }, 0,
         "", "001||ocm9 |9"},
        {"leader", [](Doc& d) { return d.doc.setLeader(QStringLiteral("00900nam a2200241 i 4500")); }, 0, "",
         "000||00900nam a2200241 i 4500"},
        {"leader not ASCII", [](Doc& d) { return d.doc.setLeader(QStringLiteral("00900nam 中2200241 i 4500")); },
         0, "头标只能输入ASCII字符", ""},
        {"field text", [](Doc& d) { return d.doc.setFieldText(d.field("500"), QStringLiteral("|aOne|bTwo")); }, 0,
         "", "500|  |[|a]One[|b]Two"},
        {"field text without a code",
         [](Doc& d) { return d.doc.setFieldText(d.field("500"), QStringLiteral("One")); },
         texts::kTypeSubfieldMark, "", ""},
        {"retag", [](Doc& d) { return d.doc.retag(d.field("500", 2), QStringLiteral("700")); }, 0, "",
         "700|  |[|a]Second note"},
        {"retag undefined", [](Doc& d) { return d.doc.retag(d.field("500"), QStringLiteral("200")); },
         texts::kNoFieldDefinition, "", ""},
        {"retag to a 099", [](Doc& d) { return d.doc.retag(d.field("500"), QStringLiteral("099")); }, 0,
         "不可添加099字段!", ""},
        {"retag to a second 245", [](Doc& d) { return d.doc.retag(d.field("500"), QStringLiteral("245")); },
         texts::kRepeatedField, "", ""},
        {"retag the leader", [](Doc& d) { return d.doc.retag(d.field("000"), QStringLiteral("500")); }, 0,
         "头标的字段号不能修改", ""},
        {"insert field", [](Doc& d) { return d.doc.insertField("856", "4 ", "|ahttp://x"); }, 0, "",
         "856|4 |[|a]http://x"},
        {"insert a second 100", [](Doc& d) { return d.doc.insertField("100", "1 ", "|aOther"); },
         texts::kRepeatedField, "", ""},
        {"insert subfield",
         [](Doc& d) { return d.doc.insertSubfield(d.field("650"), d.sub("650", 2), "c", "Mid"); }, 0, "",
         "650| 0|[|a]Topic[|c]Mid[|x]Sub"},
        {"subfield into a control field", [](Doc& d) { return d.doc.insertSubfield(d.field("001"), 0, "a", "x"); },
         texts::kNoSubfieldsHere, "", ""},
        {"second $b", [](Doc& d) { return d.doc.insertSubfield(d.field("245"), 0, "b", "Again"); },
         texts::kRepeatedSubfield, "", ""},
        {"remove subfield", [](Doc& d) { return d.doc.remove(d.sub("650", 2)); }, 0, "", "650| 0|[|a]Topic"},
        {"remove the leader", [](Doc& d) { return d.doc.remove(d.field("000")); }, texts::kNotAllowed, "", ""},
        {"move subfield", [](Doc& d) { return d.doc.moveSubfield(d.sub("245", 2), d.sub("245", 1)); }, 0, "",
         "245|10|[|b]Other[|a]Title"},
        {"move field out of its group", [](Doc& d) { return d.doc.moveField(d.field("500"), d.field("650")); }, 0,
         "", ""},
        {"paste a field as a subfield",
         [](Doc& d) { return d.doc.paste(d.doc.copy(d.field("500")), d.sub("245", 1)); },
         texts::kFieldNotASubfield, "", ""},
        {"paste a 099",
         [](Doc& d) {
             // The clip has no rows, so the rules take tag and content straight from its members.
             // The tag is defined for them, which leaves the refusal to the document.
             editing::FieldClip clip;
             clip.cliptag = QStringLiteral("099");
             clip.clipcontent = QStringLiteral("|ax");
             return d.doc.paste(clip, 0);
         },
         0, "不可粘贴099字段!", ""},
        {"paste a subfield nowhere", [](Doc& d) { return d.doc.paste(d.doc.copy(d.sub("245", 1)), 0); }, 0,
         "请选择添加子字段的位置", ""},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case keeps ids and undo steps of one case out of the next.
        Doc d;
        const EditResult result = c.run(d);
        const QString after = shown(d.doc.record());
        // An empty changed line is what marks a refusal, so an accepted case has to name a line
        // the record holds afterwards. Removing the second subfield of the 650 therefore names
        // what is left, "650| 0|[|a]Topic".
        if (*c.changed == 0) {
            EXPECT_FALSE(result.accepted);
            EXPECT_EQ(result.message, c.message);
            EXPECT_EQ(result.text, QString::fromUtf8(c.text));
            EXPECT_EQ(after, shown(Doc().doc.record())); // a refusal changes nothing
            EXPECT_FALSE(d.doc.canUndo());
            continue;
        }
        EXPECT_TRUE(result.accepted);
        EXPECT_FALSE(result.notice.isEmpty());
        // The record is split into lines and a whole line must match; a plain substring search
        // would also accept a field that has something extra behind the expected text.
        EXPECT_TRUE(after.split(QLatin1Char('\n')).contains(QString::fromUtf8(c.changed))) << qPrintable(after);
        // Fatal, because the undo below means nothing without a step to take back. One undo must
        // be enough: each operation is a single step, however many items it touches.
        ASSERT_TRUE(d.doc.canUndo());
        d.doc.undo();
        EXPECT_EQ(shown(d.doc.record()), shown(Doc().doc.record()));
    }
}

TEST(RecordDocument, IdsSurviveInsertDeleteMoveAndSort)
{
    Doc d;
    // Taken before any change, this is what the ids are held against, both after the edits and
    // after undoing them all.
    const std::map<ItemId, QString> before = named(d.doc);
    const ItemId first500 = d.field("500", 1);
    const ItemId second500 = d.field("500", 2);
    ASSERT_TRUE(d.doc.insertField("500", "  ", "|aThird").accepted);
    ASSERT_TRUE(d.doc.remove(d.field("020")).accepted);
    // Moving names the item that should follow, so the second note now stands in front of the
    // first. The order check after the sort depends on this step.
    ASSERT_TRUE(d.doc.moveField(second500, first500).accepted);
    ASSERT_TRUE(d.doc.moveSubfield(d.sub("650", 2), d.sub("650", 1)).accepted);
    ASSERT_TRUE(d.doc.retag(d.field("245"), QStringLiteral("856")).accepted);
    ASSERT_TRUE(d.doc.sortFields().accepted);
    const std::map<ItemId, QString> after = named(d.doc);
    // The moved note is still the first 500 after sorting, so the sort keeps the order of fields
    // with equal tags.
    EXPECT_EQ(d.field("500", 1), second500);
    // Only ids known at the start are followed, so the added 500 plays no part. The names of a
    // field's subfields begin with its tag too: the prefix test for 020 covers the removed field
    // and its $a, and the one for 245 turns "245$a=Title" into the expected "856$a=Title".
    for (const auto& [id, name] : before) {
        if (name.startsWith(QLatin1String("020")))
            EXPECT_EQ(after.count(id), 0u);
        else if (name.startsWith(QLatin1String("245")))
            EXPECT_EQ(after.at(id), QString(name).replace(0, 3, QStringLiteral("856")));
        else
            EXPECT_EQ(after.at(id), name);
    }
    // Undo of everything gives back the record and every id.
    while (d.doc.canUndo())
        ASSERT_TRUE(d.doc.undo().accepted);
    // Map equality compares every id with its name, so the removed 020 and its subfield must come
    // back under their former ids and the added field must be gone.
    EXPECT_EQ(named(d.doc), before);
    EXPECT_EQ(shown(d.doc.record()), shown(*sample()));
}

TEST(RecordDocument, NoticesNameExactlyWhatChanged)
{
    Doc d;
    const ItemId f650 = d.field("650");
    const ItemId a650 = d.sub("650", 1);
    const ItemId x650 = d.sub("650", 2);
    const ItemId n1 = d.field("500", 1);
    const ItemId n2 = d.field("500", 2);

    EditResult r = d.doc.setSubfieldData(a650, QStringLiteral("Other"));
    // The subfield alone is listed, not the field that holds it.
    EXPECT_EQ(r.notice.changed, QList<ItemId>{a650});
    EXPECT_TRUE(r.notice.inserted.isEmpty() && r.notice.removed.isEmpty() && r.notice.moved.isEmpty());

    r = d.doc.moveSubfield(x650, a650);
    EXPECT_EQ(r.notice.moved.size(), 1);
    EXPECT_TRUE(r.notice.changed.isEmpty());

    r = d.doc.moveField(n2, n1);
    EXPECT_EQ(r.notice.moved.size(), 1);
    // To the end of its group, the record's last: behind the group's last field.
    ASSERT_TRUE(d.doc.insertField("650", " 7", "|aSecond").accepted);
    // An id of 0 in place of a following field means the end. The inserted 650 is needed first,
    // since a field alone in its group has nowhere to go and the move would change nothing.
    r = d.doc.moveField(f650, 0);
    EXPECT_EQ(r.notice.moved.size(), 1);
    EXPECT_EQ(d.doc.idOf(*d.doc.record().fields().last()), f650);

    r = d.doc.insertSubfield(f650, 0, "c", "New");
    ASSERT_EQ(r.notice.inserted.size(), 1);
    // The result's item names what the operation created, so a caller can select it without
    // searching the notice.
    EXPECT_EQ(r.item, r.notice.inserted.first());
    EXPECT_TRUE(r.notice.changed.isEmpty() && r.notice.moved.isEmpty());

    // Removing the last subfield removes its field, and the notice says both.
    const ItemId a100 = d.sub("100", 1);
    // Both ids are read beforehand, as neither can be looked up once the items are gone.
    const ItemId f100 = d.field("100");
    r = d.doc.remove(a100);
    // The ids are listed in ascending order; min and max build that list without assuming whether
    // the field or its subfield got the lower id.
    EXPECT_EQ(r.notice.removed, (QList<ItemId>{std::min(f100, a100), std::max(f100, a100)}));
    EXPECT_EQ(d.field("100"), 0u);

    // Undo tells the view what comes back.
    r = d.doc.undo();
    // The field and its subfield both come back, and they are reported as inserted although their
    // ids are old ones.
    EXPECT_EQ(r.notice.inserted.size(), 2);
    EXPECT_EQ(d.field("100"), f100);

    // An operation that changes nothing is accepted with no notice and no undo step.
    const int steps = d.doc.canUndo() ? 1 : 0;
    // "Title" is the data already there, so the operation finds nothing to do.
    r = d.doc.setSubfieldData(d.sub("245", 1), QStringLiteral("Title"));
    EXPECT_TRUE(r.accepted);
    EXPECT_TRUE(r.notice.isEmpty());
    EXPECT_EQ(d.doc.canUndo() ? 1 : 0, steps);
}

// "|" handed to set-data is data: the record, the saved file and the record
// read back hold it in the one subfield.
TEST(RecordDocument, BarInDataIsData)
{
    Doc d;
    // The text holds a lone bar and a "|a", which would become further subfields if it were split
    // as field text. It does not start with a blank, so the rules leave it unchanged and it can be
    // compared as given.
    const QString coded = QStringLiteral("790315n| acannaabn |a aaa");
    const ItemId a = d.sub("245", 1);
    ASSERT_TRUE(d.doc.setSubfieldData(a, coded).accepted);
    // The place is looked up after the edit, since an accepted operation hands on a new record and
    // a field found earlier would belong to the old one.
    const editing::ItemPlace at = d.doc.find(a);
    // Still $a and $b: a split at the bars would have raised the count.
    ASSERT_EQ(at.field->subfields()->count(), 2);
    EXPECT_EQ(at.field->subfields()->Item(1)->subcontent, coded);
    ASSERT_TRUE(d.doc.setControlData(d.field("001"), QStringLiteral("a|b")).accepted);

    // An ISO 2709 file marks subfields with the control character 1F, not with a bar, so the bar
    // has to pass through writing and reading as an ordinary character.
    const QByteArray bytes = writeIso2709(QStringLiteral("utf-8"), QStringLiteral("usmarc"), d.doc.record());
    const ColfieldPtr back = readIso2709Now(QStringLiteral("utf-8"), QStringLiteral("usmarc"), false, bytes);
    ASSERT_TRUE(back);
    // The checks in the loop run only when a 245 turns up; without the flag a record read back
    // without one would pass.
    bool found = false;
    for (const FieldPtr& f : back->fields()) {
        if (f->hasTag(QStringLiteral("245"))) {
            ASSERT_EQ(f->subfields()->count(), 2);
            EXPECT_EQ(f->subfields()->Item(1)->subcontent, coded);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST(RecordDocument, TheLeaderIsNeverRetaggedRemovedOrGivenIndicators)
{
    Doc d;
    const ItemId leader = d.doc.leaderId();
    ASSERT_NE(leader, 0u);
    EXPECT_EQ(d.doc.retag(leader, QStringLiteral("500")).text, editing::leaderretagrefusal());
    EXPECT_FALSE(d.doc.setIndicators(leader, QStringLiteral("1")).accepted);
    EXPECT_FALSE(d.doc.remove(leader).accepted);
    // Even the move to the end, which for other fields means the end of their group, is refused
    // for the leader.
    EXPECT_FALSE(d.doc.moveField(leader, 0).accepted);
    // The four refusals above must leave no undo step behind, otherwise a later undo would appear
    // to do nothing.
    EXPECT_FALSE(d.doc.canUndo());
    EXPECT_EQ(shown(d.doc.record()), shown(*sample()));
    // The whole field's text of the leader is the leader.
    ASSERT_TRUE(d.doc.setFieldText(leader, QStringLiteral("00900nam a2200241 i 4500")).accepted);
    EXPECT_EQ(d.doc.find(leader).field->content(), QStringLiteral("00900nam a2200241 i 4500"));
    EXPECT_EQ(d.doc.leaderId(), leader);
}

TEST(RecordDocument, CutCopyPasteTemplateResetRestoreAndFill)
{
    Doc d;
    editing::FieldClip clip;
    // The clip is filled through the reference argument by the same call that removes the field,
    // so it has to be declared beforehand.
    ASSERT_TRUE(d.doc.cut(d.field("650"), clip).accepted);
    EXPECT_EQ(d.field("650"), 0u);
    // One row for the field and one for each of its two subfields. The first row is what
    // TableRules::pastedField rebuilds the field from.
    EXPECT_EQ(clip.cliprows.size(), 3);
    ASSERT_TRUE(d.doc.paste(clip, 0).accepted);
    EXPECT_TRUE(shown(d.doc.record()).contains(QStringLiteral("650| 0|[|a]Topic[|x]Sub")));

    // A subfield goes behind the chosen one.
    ASSERT_TRUE(d.doc.paste(d.doc.copy(d.sub("245", 1)), d.sub("650", 1)).accepted);
    EXPECT_TRUE(shown(d.doc.record()).contains(QStringLiteral("650| 0|[|a]Topic[|a]Title[|x]Sub")));

    // Saving moves the point that resetToOpened goes back to, but not the one of restoreOriginal.
    // The reset below therefore brings back the pasted $a, and only the restore brings back the
    // sample.
    d.doc.markSaved();
    const QString saved = shown(d.doc.record());
    ASSERT_TRUE(d.doc.remove(d.field("245")).accepted);
    ASSERT_TRUE(d.doc.resetToOpened().accepted);
    EXPECT_EQ(shown(d.doc.record()), saved);
    ASSERT_TRUE(d.doc.restoreOriginal().accepted);
    EXPECT_EQ(shown(d.doc.record()), shown(*sample()));

    const ColfieldPtr layout = editortest::makeRecord(QStringLiteral("usmarc"),
                                                      {{"000", "", kLeader}, {"245", "00", ""}});
    ASSERT_TRUE(d.doc.applyTemplate(*layout).accepted);
    // The template replaces the record: of the eight fields only the leader and an empty 245 are
    // left, ready for the filler.
    EXPECT_EQ(d.doc.record().count(), 2);

    struct Defaults : editing::RecordFiller
    {
        // The filler returns tag, indicators and text for each field. Empty indicators leave those
        // of a field already there alone, which is why the 245 ends up with the template's "00".
        // The record has no 005 at this point, so that one is added.
        QList<editing::FilledField> fill(const colfield&) const override
        {
            return {{QStringLiteral("005"), QString(), QStringLiteral("20261217120000.0")},
                    {QStringLiteral("245"), QString(), QStringLiteral("|aFilled")}};
        }
    };
    const ItemId title = d.field("245");
    const EditResult filled = d.doc.fill(Defaults());
    ASSERT_TRUE(filled.accepted);
    EXPECT_EQ(d.field("245"), title); // replaced in place, keeping its id
    EXPECT_TRUE(shown(d.doc.record()).contains(QStringLiteral("005||20261217120000.0")));
    EXPECT_TRUE(shown(d.doc.record()).contains(QStringLiteral("245|00|[|a]Filled")));
    // Saving, resetting, restoring, applying the template and filling do not clear the history, so
    // undoing runs through all of them back to the sample.
    while (d.doc.canUndo())
        d.doc.undo();
    EXPECT_EQ(shown(d.doc.record()), shown(*sample()));
}

// The record handed on to a window's other readers is the current state's: each
// accepted operation hands on a new one, a refusal keeps it; an edit made in place
// through it is the document's, its new items named; a restore goes back to the
// original set apart from the opened record.
TEST(RecordDocument, HandedOnRecordIsTheCurrentStateAndInPlaceEditsAreNamed)
{
    Doc d;
    // Holding the handle keeps the first record alive, so its address cannot be used again for a
    // later one and the inequality below is meaningful.
    const ColfieldPtr before = d.doc.recordHandle();
    EXPECT_EQ(before.get(), &d.doc.record());
    // "q" is not among the defined codes, so this is a refusal and the handle must stay the same
    // object.
    EXPECT_FALSE(d.doc.setSubfieldCode(d.sub("245", 1), QStringLiteral("q")).accepted);
    EXPECT_EQ(d.doc.recordHandle(), before);
    ASSERT_TRUE(d.doc.setSubfieldData(d.sub("245", 1), QStringLiteral("New")).accepted);
    EXPECT_NE(d.doc.recordHandle(), before);
    EXPECT_EQ(d.doc.recordHandle().get(), &d.doc.record());

    // This changes the record behind the document's back: the document takes no part in it, and
    // the new field and its subfield have no ids from it yet.
    d.doc.recordHandle()->append(QStringLiteral("700"), QStringLiteral("1 "), QStringLiteral("|aAdded"),
                                 QStringLiteral("usmarc"), QStringLiteral("nothing"));
    // Required after an edit in place and before the new items are asked for by id. Ids of items
    // that were already there are not to change.
    d.doc.takeInPlaceEdits();
    const ItemId added = d.field("700");
    ASSERT_NE(added, 0u);
    ASSERT_NE(d.sub("700", 1), 0u);
    ASSERT_TRUE(d.doc.setSubfieldData(d.sub("700", 1), QStringLiteral("Changed")).accepted);
    // The id given to the appended field lasts through the next operation, although that one hands
    // on a new record.
    EXPECT_EQ(d.field("700"), added);
    EXPECT_TRUE(shown(d.doc.record()).contains(QStringLiteral("700|1 |[|a]Changed")));

    // A text the window read already keeps its blanks; one without subfields is refused.
    ASSERT_TRUE(d.doc.setReadFieldText(d.field("245"), QStringLiteral("|aOther |cMe  ")).accepted);
    EXPECT_TRUE(shown(d.doc.record()).contains(QStringLiteral("245|10|[|a]Other [|c]Me  ")));
    EXPECT_EQ(d.doc.setReadFieldText(d.field("245"), QStringLiteral("Other")).message, texts::kTypeSubfieldMark);
    EXPECT_FALSE(d.doc.setReadFieldText(d.field("001"), QStringLiteral("|aNo")).accepted);

    const ColfieldPtr read = editortest::makeRecord(QStringLiteral("usmarc"),
                                                    {{"000", "", kLeader}, {"245", "00", "|aAs read"}});
    // This sets what restoreOriginal goes back to, independently of the record that was opened;
    // without it the restore would return the sample.
    d.doc.setOriginal(*read);
    ASSERT_TRUE(d.doc.restoreOriginal().accepted);
    EXPECT_EQ(shown(d.doc.record()), shown(*read));

    // A window's pointer to the document's own record stays; another record opens the
    // document, and the pointer then names the document's record.
    ColfieldPtr windowRecord = d.doc.recordHandle();
    EXPECT_FALSE(d.doc.follow(windowRecord));
    EXPECT_EQ(windowRecord, d.doc.recordHandle());
    ColfieldPtr loaded = editortest::makeRecord(QStringLiteral("usmarc"),
                                                {{"000", "", kLeader}, {"245", "00", "|aLoaded"}});
    // A second handle to the loaded record, kept because follow replaces the first. It shows that
    // the document opened a record equal to the one given, but not the same object.
    const ColfieldPtr given = loaded;
    EXPECT_TRUE(d.doc.follow(loaded));
    EXPECT_EQ(loaded, d.doc.recordHandle());
    EXPECT_NE(loaded, given);
    EXPECT_EQ(shown(d.doc.record()), shown(*given));
}

// The settings' rules refuse with the texts the windows show.
TEST(RecordDocument, SettingsRulesGiveTheWindowsRefusals)
{
    editortest::SettingsFixture fixture;
    // The format has sections for 245 and 500 only, each with a $a that does not repeat. Every
    // expectation below follows from that: a tag or code without a section counts as undefined.
    ASSERT_TRUE(fixture.configure(QStringLiteral(
        "[QuillcatClient\\myapp\\configuration\\usmarc\\245]\nrepeat=NR\nindicator1=0-1\nindicator2=0-9\n"
        "[QuillcatClient\\myapp\\configuration\\usmarc\\245\\|a]\nrepeat=NR\n"
        "[QuillcatClient\\myapp\\configuration\\usmarc\\500]\nrepeat=R\n"
        "[QuillcatClient\\myapp\\configuration\\usmarc\\500\\|a]\nrepeat=NR\n")));
    const editing::SettingsFieldRules rules(fixture.store, QStringLiteral("usmarc"));
    RecordDocument doc(rules, QStringLiteral("usmarc"));
    doc.open(*sample());
    // Looks up the first field of a tag, or gives 0 when there is none. It searches the current
    // record at each call, so it stays right after accepted operations have replaced that record.
    auto idof = [&](const char* tag) {
        for (const FieldPtr& f : doc.record().fields()) {
            if (f->hasTag(QString::fromLatin1(tag)))
                return doc.idOf(*f);
        }
        return ItemId(0);
    };
    EXPECT_EQ(doc.retag(idof("500"), QStringLiteral("200")).message, texts::kNoFieldDefinition);
    EXPECT_EQ(doc.retag(idof("500"), QStringLiteral("245")).message, texts::kRepeatedField);
    // The first indicator may be 0 or 1, so "5 " is refused. "14" passes below, with 1 in the
    // first range and 4 in 0 to 9.
    const EditResult indicators = doc.setIndicators(idof("245"), QStringLiteral("5 "));
    EXPECT_FALSE(indicators.accepted);
    EXPECT_TRUE(indicators.text.contains(QStringLiteral("指示符1取值范围")));
    EXPECT_TRUE(doc.setIndicators(idof("245"), QStringLiteral("14")).accepted);
    // Both insertions fail at the same place for different reasons: $a is defined but the 500
    // already holds one, $q has no section at all.
    EXPECT_EQ(doc.insertSubfield(idof("500"), 0, "a", "x").message, texts::kRepeatedSubfield);
    EXPECT_EQ(doc.insertSubfield(idof("500"), 0, "q", "x").message, texts::kNoSubfieldDefinition);
    EXPECT_EQ(doc.setFieldText(idof("500"), QStringLiteral("no code")).message, texts::kTypeSubfieldMark);
}

// The walk's reference: each field by id with its tag, indicators, control
// data or subfields (id, code, data), in no particular order.
struct RefField
{
    QString tag;
    QString indicators;
    // Left empty for a data field, whatever its subfields hold; Walk::dataField depends on this to
    // tell the two kinds apart.
    QString data;
    // A list, so the order of the subfields is part of the comparison. The field order is not held
    // anywhere in the reference.
    QList<std::pair<ItemId, QString>> subs; // code + "=" + data
};
using Reference = std::map<ItemId, RefField>;

Reference referenceof(const RecordDocument& doc)
{
    Reference ref;
    for (const FieldPtr& f : doc.record().fields()) {
        RefField r{f->id(), f->indicator(), f->hasSubfieldCollection() ? QString() : f->content(), {}};
        if (f->hasSubfieldCollection()) {
            for (const SubfieldPtr& s : f->subfields()->items())
                r.subs.append({doc.idOf(*s), s->subid + QLatin1Char('=') + s->subcontent});
        }
        // Keyed by id, so a field that moved within the record gives an equal reference, while a
        // field that changed its id does not.
        ref[doc.idOf(*f)] = r;
    }
    return ref;
}

bool sameref(const Reference& a, const Reference& b)
{
    // With equal sizes, finding each id of a in b proves that both hold the same ids, so b need
    // not be walked as well.
    if (a.size() != b.size())
        return false;
    for (const auto& [id, f] : a) {
        const auto other = b.find(id);
        if (other == b.end() || other->second.tag != f.tag || other->second.indicators != f.indicators
            || other->second.data != f.data || other->second.subs != f.subs)
            return false;
    }
    return true;
}

// Tag order as the record keeps it: by hundred, and by tag within 0XX.
bool intagorder(const colfield& record)
{
    QString last;
    for (const FieldPtr& f : record.fields()) {
        // The key is the whole tag for 0XX and the first digit for the rest, and keys may not
        // fall: 020, 100, 245 gives "020", "1", "2". A 600 behind a 650 passes, both being "6",
        // while an 020 behind a 100 fails, since "020" sorts before "1".
        const QString key = f->id().startsWith(QLatin1Char('0')) ? f->id() : f->id().left(1);
        if (key < last)
            return false;
        last = key;
    }
    return true;
}

// Runs random operations on a document and mirrors each in a plain map, predicting whether it will
// be accepted. Each mirror method picks its target from the reference, never from the document, so
// a wrong record shows up as a difference. Call check after every step and undoAll at the end.
class Walk
{
public:
    // The document has opened the sample by the time the body runs, so the reference starts out
    // with the ids given on opening.
    explicit Walk(unsigned seed) : m_random(seed) { m_ref = referenceof(m_doc.doc); }

    void step()
    {
        // A full copy of the reference, so that the undo of this step can put it back whole.
        const Reference before = m_ref;
        // Eight operations and an undo are equally likely. The undo returns at once: it takes a
        // state off the history and must not add one.
        switch (pick(9)) {
        case 0: setData(); break;
        case 1: insertSubfield(); break;
        case 2: removeItem(); break;
        case 3: insertField(); break;
        case 4: retag(); break;
        case 5: moveSubfield(); break;
        case 6: indicators(); break;
        case 7: sort(); break;
        default: undo(); return;
        }
        // A refused operation, or one that changed nothing, leaves no undo step in the document,
        // so it may not leave one here either. The sort never changes the reference; the two
        // histories therefore agree only as long as sorting a record already in order makes no
        // step.
        if (!sameref(before, m_ref))
            m_history.append(before);
    }

    void check(int n) const
    {
        // A fatal assertion leaves only this method, so the caller has to ask for the failure and
        // stop the walk itself.
        ASSERT_TRUE(sameref(referenceof(m_doc.doc), m_ref)) << "step " << n << "\n"
                                                            << qPrintable(shown(m_doc.doc.record()));
        // The reference knows nothing about field order, so a field put in the wrong place is
        // caught by this check alone.
        ASSERT_TRUE(intagorder(m_doc.doc.record())) << "step " << n;
    }

    void undoAll()
    {
        while (m_doc.doc.canUndo())
            ASSERT_TRUE(m_doc.doc.undo().accepted);
        EXPECT_EQ(shown(m_doc.doc.record()), shown(*sample()));
        // The loop above leaves the history alone, so its first entry is still the state before
        // the first change. An empty history means that nothing is left to undo, and the present
        // reference is that state.
        EXPECT_TRUE(sameref(referenceof(m_doc.doc), m_history.isEmpty() ? m_ref : m_history.first()));
    }

private:
    // Gives 0 to n - 1, and n must be above zero, so callers rule out empty lists first. The
    // remainder is used instead of a standard distribution, because only the generator's numbers
    // are fixed by the standard and a seed should give the same walk everywhere.
    int pick(int n) { return int(m_random() % unsigned(n)); }
    QString text()
    {
        // Bars, a code-like "|a", blanks and characters outside ASCII are mixed so that data is
        // often something a text parser would split or trim.
        static const QString pieces[] = {QStringLiteral("a"),    QStringLiteral("|"),  QStringLiteral(" "),
                                         QStringLiteral("题名"), QStringLiteral("|a"), QStringLiteral("x y")};
        QString t;
        // Runs from the picked number down to 0, so the text has one to five pieces. It may
        // consist of blanks alone, which the document then stores as empty data.
        for (int i = pick(5); i >= 0; --i)
            t += pieces[pick(6)];
        return t;
    }
    QString trimmed(QString t) const
    {
        qsizetype n = 0;
        while (n < t.size() && t.at(n) == QLatin1Char(' '))
            ++n;
        return t.mid(n);
    }
    // A data field and, optionally, one of its subfields, at random.
    ItemId dataField()
    {
        QList<ItemId> ids;
        for (const auto& [id, f] : m_ref) {
            // Empty data marks a data field, but a control field may have empty data too, so tags
            // starting with 00 are left out as well. The result is 0 when no data field remains,
            // and every caller checks for that.
            if (f.data.isEmpty() && !f.tag.startsWith(QLatin1String("00")))
                ids.append(id);
        }
        return ids.isEmpty() ? 0 : ids.at(pick(int(ids.size())));
    }
    void accept(const EditResult& r, bool expected)
    {
        // As in check, a failure ends only this helper; the calling method goes on to update the
        // reference, and the test's loop stops after the step.
        ASSERT_EQ(r.accepted, expected) << r.message << ' ' << qPrintable(r.text);
    }
    void setData()
    {
        const ItemId f = dataField();
        if (!f || m_ref[f].subs.isEmpty())
            return;
        auto& sub = m_ref[f].subs[pick(int(m_ref[f].subs.size()))];
        const QString data = text();
        // Any data is acceptable, bars and empty text included, so no refusal is ever expected
        // here.
        accept(m_doc.doc.setSubfieldData(sub.first, data), true);
        // The first three characters are the code and the equals sign: "|a=Title" given " x"
        // becomes "|a=x".
        sub.second = sub.second.left(3) + trimmed(data);
    }
    void insertSubfield()
    {
        const ItemId f = dataField();
        if (!f)
            return;
        const char* codes[] = {"a", "b", "c", "x"};
        const QString code = QStringLiteral("|") + QLatin1String(codes[pick(4)]);
        auto& subs = m_ref[f].subs;
        // One more place than there are subfields: the last number stands for the end, which the
        // document is told by an id of 0.
        const int at = subs.isEmpty() ? 0 : pick(int(subs.size()) + 1);
        const ItemId before = at < subs.size() ? subs.at(at).first : 0;
        bool repeated = false;
        // The equals sign belongs to the search, so the code is compared as a whole and not with
        // the data behind it.
        for (const auto& s : subs)
            repeated = repeated || s.second.startsWith(code + QLatin1Char('='));
        const QString data = text();
        const EditResult r = m_doc.doc.insertSubfield(f, before, code, data);
        // All four codes are defined, so a second $b is the only insertion the rules refuse. The
        // reference is left alone in that case.
        const bool expected = !(repeated && code == QLatin1String("|b"));
        accept(r, expected);
        if (expected)
            subs.insert(at < subs.size() ? at : subs.size(), {r.item, code + QLatin1Char('=') + trimmed(data)});
    }
    void removeItem()
    {
        const ItemId f = dataField();
        if (!f)
            return;
        auto& subs = m_ref[f].subs;
        if (pick(3) == 0 || subs.size() <= 1) {
            // With a single subfield left, a coin decides whether the subfield or the field is
            // removed. Both must have the same effect, as a field does not outlive its last
            // subfield.
            accept(m_doc.doc.remove(subs.size() == 1 && pick(2) ? subs.first().first : f), true);
            // This also ends the list that subs refers to, so nothing may use it afterwards.
            m_ref.erase(f);
            return;
        }
        const int at = pick(int(subs.size()));
        accept(m_doc.doc.remove(subs.at(at).first), true);
        subs.removeAt(at);
    }
    bool holds(const QString& tag) const
    {
        for (const auto& [id, f] : m_ref) {
            if (f.tag == tag)
                return true;
        }
        return false;
    }
    QString tag()
    {
        // All seven are defined and none is 099 or a control field, so a refused tag can only mean
        // a second 100 or 245.
        static const char* tags[] = {"020", "100", "245", "500", "650", "700", "856"};
        return QLatin1String(tags[pick(7)]);
    }
    void insertField()
    {
        const QString t = tag();
        const bool expected = !((t == QLatin1String("100") || t == QLatin1String("245")) && holds(t));
        const EditResult r = m_doc.doc.insertField(t, QStringLiteral("1 "), QStringLiteral("|aNew"));
        accept(r, expected);
        if (!expected)
            return;
        // The result names only the field, while the reference needs the id of its subfield too,
        // so that is looked up here. A subfield number of 0 says that the place is the field
        // itself.
        const editing::ItemPlace at = m_doc.doc.find(r.item);
        ASSERT_TRUE(at.field && at.subfield == 0);
        m_ref[r.item] = {t,
                         QStringLiteral("1 "),
                         QString(),
                         {{m_doc.doc.idOf(*at.field->subfields()->Item(1)), QStringLiteral("|a=New")}}};
    }
    void retag()
    {
        const ItemId f = dataField();
        if (!f)
            return;
        const QString t = tag();
        // Keeping its own tag is accepted even for a 100 or 245; without the first test, holds
        // would find the field itself and predict a refusal.
        const bool expected = t == m_ref[f].tag
                              || !((t == QLatin1String("100") || t == QLatin1String("245")) && holds(t));
        accept(m_doc.doc.retag(f, t), expected);
        if (expected)
            m_ref[f].tag = t;
    }
    void moveSubfield()
    {
        const ItemId f = dataField();
        if (!f || m_ref[f].subs.size() < 2)
            return;
        auto& subs = m_ref[f].subs;
        const int from = pick(int(subs.size()));
        const int to = pick(int(subs.size()) + 1);
        const ItemId before = to < subs.size() ? subs.at(to).first : 0;
        // Moving a subfield in front of itself is not tried.
        if (before == subs.at(from).first)
            return;
        accept(m_doc.doc.moveSubfield(subs.at(from).first, before), true);
        // The target is searched by id after taking the subfield out, as the positions have
        // shifted by then. With A B C, moving A in front of C leaves B C, finds C at 1 and gives B
        // A C. For the end, before is 0, the loop does not run and place stays behind the last.
        const auto moving = subs.takeAt(from);
        qsizetype place = subs.size();
        for (qsizetype i = 0; before && i < subs.size(); ++i) {
            if (subs.at(i).first == before)
                place = i;
        }
        subs.insert(place, moving);
    }
    void indicators()
    {
        const ItemId f = dataField();
        if (!f)
            return;
        // One time in three the pair starts with an x, which the rules refuse. The other pair is
        // typed with an underscore and held as a blank, hence "0 " in the reference.
        const QString typed = pick(3) ? QStringLiteral("0_") : QStringLiteral("x1");
        const bool expected = typed != QLatin1String("x1");
        accept(m_doc.doc.setIndicators(f, typed), expected);
        if (expected)
            m_ref[f].indicators = QStringLiteral("0 ");
    }
    void sort() { accept(m_doc.doc.sortFields(), true); }
    void undo()
    {
        // With nothing to undo, the call itself must be refused and not merely do nothing.
        if (!m_doc.doc.canUndo()) {
            EXPECT_FALSE(m_doc.doc.undo().accepted);
            return;
        }
        // The document still has a step while the history has none: the two have come apart, and
        // takeLast needs a list that is not empty.
        ASSERT_FALSE(m_history.isEmpty());
        accept(m_doc.doc.undo(), true);
        m_ref = m_history.takeLast();
    }

    Doc m_doc;
    std::mt19937 m_random;
    Reference m_ref;
    // One entry for each undo step of the document, the newest last, holding the reference as it
    // was before that step.
    QList<Reference> m_history;
};

TEST(RecordDocument, SeededWalkAgreesWithTheReferenceAndUndoesToTheOriginal)
{
    // Fixed seeds make a failing walk repeatable; the trace names the seed and check names the
    // step.
    for (unsigned seed : {1u, 7u, 57u, 2026u}) {
        SCOPED_TRACE(seed);
        Walk walk(seed);
        for (int n = 0; n < 400; ++n) {
            walk.step();
            walk.check(n);
            // Without this the walk would go on from a state already known to differ and bury the
            // first failure under later ones.
            if (::testing::Test::HasFatalFailure())
                return;
        }
        walk.undoAll();
    }
}

} // namespace

// Typed subfield data split where the record reader would split it: one step,
// the edited subfield keeping its id, the parts after it new; the shared record
// is the document's own.
TEST(RecordDocument, SplitSubfieldIsOneStepAndKeepsTheEditedId)
{
    Doc d;
    const ItemId a = d.sub("650", 1);
    // The first part replaces the code and data of the chosen subfield, the second goes in
    // directly behind it, and the $x that followed moves back: [|a]x[|b]y[|x]Sub.
    const EditResult split = d.doc.splitSubfield(a, {{QStringLiteral("|a"), QStringLiteral("x")},
                                                     {QStringLiteral("|b"), QStringLiteral("y")}});
    ASSERT_TRUE(split.accepted);
    EXPECT_EQ(split.notice.changed, QList<ItemId>{a});
    ASSERT_EQ(split.notice.inserted.size(), 1);
    const editing::ItemPlace at = d.doc.find(a);
    ASSERT_TRUE(at.field);
    // The field keeps a text form beside its subfields, and contentrefresh builds that text from
    // them; a difference would mean the split had updated only one of the two.
    EXPECT_EQ(at.field->content(), at.field->contentrefresh());
    EXPECT_EQ(shown(d.doc.record()).split(QLatin1Char('\n')).last(), QStringLiteral("650| 0|[|a]x[|b]y[|x]Sub"));
    EXPECT_EQ(d.doc.recordHandle().get(), &d.doc.record());
    // The id of a field is not accepted where a subfield's is expected.
    EXPECT_FALSE(d.doc.splitSubfield(d.field("650"), {{QStringLiteral("|a"), QStringLiteral("z")}}).accepted);
    ASSERT_TRUE(d.doc.undo().accepted);
    EXPECT_EQ(shown(d.doc.record()).split(QLatin1Char('\n')).last(), QStringLiteral("650| 0|[|a]Topic[|x]Sub"));
}

// A field inserted in front of a chosen field of its tag goes there; in front of
// a field of another tag, or of none, where the reader would put it; a field with
// its tag alone is held without subfields; the tag's refusals are insertField's.
TEST(RecordDocument, InsertFieldBeforeAChosenFieldOfItsTag)
{
    Doc d;
    const ItemId second500 = d.field("500", 2);
    const EditResult before = d.doc.insertFieldBefore(second500, "500", "  ", "|aBetween");
    ASSERT_TRUE(before.accepted);
    // The new field has taken the second place among the 500s, and the note that held it has
    // become the third.
    EXPECT_EQ(d.doc.find(before.item).field, d.doc.find(d.field("500", 2)).field);
    EXPECT_EQ(d.field("500", 3), second500);

    // Two equal documents: one inserts without a chosen field, the other names a 245 in front of
    // which a 500 may not go. Equal records show that the unusable choice is ignored and not
    // refused.
    Doc placed;
    Doc other;
    ASSERT_TRUE(placed.doc.insertField("500", "  ", "|aLast").accepted);
    ASSERT_TRUE(other.doc.insertFieldBefore(other.field("245"), "500", "  ", "|aLast").accepted);
    EXPECT_EQ(shown(other.doc.record()), shown(placed.doc.record()));

    const EditResult alone = d.doc.insertFieldBefore(d.field("650"), "650", "", "");
    ASSERT_TRUE(alone.accepted);
    const editing::ItemPlace at = d.doc.find(alone.item);
    // The collection must exist although it is empty; that is what makes this a data field and not
    // a control field.
    ASSERT_TRUE(at.field && at.field->subfields());
    EXPECT_EQ(at.field->subfields()->count(), 0);
    EXPECT_EQ(at.field->indicator(), QStringLiteral("  "));
    EXPECT_EQ(d.doc.find(d.field("650", 1)).field, at.field);

    const QString held = shown(d.doc.record());
    EXPECT_EQ(d.doc.insertFieldBefore(d.field("245"), "245", "  ", "|aTwo").message, texts::kRepeatedField);
    EXPECT_EQ(d.doc.insertFieldBefore(0, "000", "", "x").message, texts::kNotAllowed);
    EXPECT_EQ(shown(d.doc.record()), held);
}

// $a does not repeat in a 245 but does in a 650; $x is defined in a 650 alone.
class CopiedFromRules : public TableRules
{
public:
    bool subfieldDefined(const QString& tag, const QString& code) const override
    {
        // The base class answers first, so these overrides can only narrow its rules: "|z" stays
        // undefined, and $b still does not repeat in any field.
        return TableRules::subfieldDefined(tag, code)
               && (code != QLatin1String("|x") || tag == QLatin1String("650"));
    }
    bool subfieldRepeatable(const QString& tag, const QString& code) const override
    {
        return TableRules::subfieldRepeatable(tag, code)
               && !(tag == QLatin1String("245") && code == QLatin1String("|a"));
    }
};

// A copied subfield pasted into a field: the field it was copied from says whether
// its code is defined and may come again, whatever the target's definition says;
// it goes in front of the subfield chosen (at the end for none) with its data as
// copied; a field without subfields takes none, unshown.
TEST(RecordDocument, CopiedSubfieldIsJudgedByTheFieldItCameFrom)
{
    using CopiedDoc = DocWith<CopiedFromRules>;
    struct PasteCase
    {
        const char* name;
        const char* from; // the tag the clip was copied from
        const char* code;
        const char* data;
        const char* into;    // the target field's tag
        int before;          // the target's subfield it goes in front of; 0 for the end
        int message;         // refused: the entry, else 0
        const char* changed; // accepted: the target's line after; "" when refused
    };
    // Whether a code may repeat is asked of the source tag, whether it is there already of the
    // target. So $a from a 245 is refused by the 100, which has one, while $b from a 245 enters a
    // 650, which has none. A code unknown to the source is refused with the entry for fields, not
    // the one for subfields.
    const PasteCase cases[] = {
        {"a code the source repeats, into a target that does not", "650", "|a", "Topic", "245", 2, 0,
         "245|10|[|a]Title[|a]Topic[|b]Other"},
        {"a code the source does not repeat, into a target that would", "245", "|a", "Title", "650", 0,
         texts::kRepeatedSubfield, ""},
        {"a code the source does not repeat, into a field without it", "245", "|a", "Title", "100", 0,
         texts::kRepeatedSubfield, ""},
        {"a code the source repeats not, absent from the target", "245", "|b", "Other", "650", 1, 0,
         "650| 0|[|b]Other[|a]Topic[|x]Sub"},
        {"a code the source does not define", "245", "|x", "Sub", "650", 0, texts::kNoFieldDefinition, ""},
        {"a code the source defines, the target not", "650", "|x", "Sub", "245", 0, 0,
         "245|10|[|a]Title[|b]Other[|x]Sub"},
        {"data kept as copied, blanks and bar", "500", "|c", "  a|b ", "500", 0, 0,
         "500|  |[|a]First note[|c]  a|b "},
        {"into a control field", "650", "|a", "Topic", "001", 0, 0, ""},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CopiedDoc d;
        editing::FieldClip clip;
        // The clip is filled by hand and not by copying, so a case can claim a source that holds
        // no such subfield, such as $x from a 245.
        clip.cliptag = QString::fromLatin1(c.from);
        clip.clipcode = QString::fromLatin1(c.code);
        clip.clipcontent = QString::fromLatin1(c.data);
        const ItemId target = d.field(c.into);
        const ItemId before = c.before ? d.sub(c.into, c.before) : 0;
        const QString held = shown(d.doc.record());
        // Asks for the verdict without pasting, and must agree with the paste that follows on the
        // same record. As held was read before both calls, a change made by either would show.
        const EditResult judged = d.doc.refuseCopiedSubfield(clip, target);
        const EditResult result = d.doc.pasteCopiedSubfield(clip, target, before);
        EXPECT_EQ(judged.accepted, result.accepted);
        EXPECT_EQ(judged.message, result.message);
        if (*c.changed == 0) {
            EXPECT_FALSE(result.accepted);
            EXPECT_EQ(result.message, c.message);
            // Refusals here come with a numbered entry at most. The control field case has neither
            // entry nor text, so a window has nothing to show.
            EXPECT_TRUE(result.text.isEmpty());
            EXPECT_EQ(shown(d.doc.record()), held);
            continue;
        }
        ASSERT_TRUE(result.accepted);
        EXPECT_TRUE(shown(d.doc.record()).split(QLatin1Char('\n')).contains(QString::fromLatin1(c.changed)))
            << qPrintable(shown(d.doc.record()));
        // The new subfield is named, and the field's text form follows its subfields.
        const editing::ItemPlace at = d.doc.find(result.item);
        // A subfield number above 0 says that the id names a subfield; it counts from 1, as Item
        // does.
        ASSERT_TRUE(at.field && at.subfield > 0);
        EXPECT_EQ(at.field->subfields()->Item(at.subfield)->subcontent, clip.clipcontent);
        EXPECT_EQ(at.field->content(), at.field->contentrefresh());
        d.doc.undo();
        EXPECT_EQ(shown(d.doc.record()), held);
    }
}

// A field the program builds goes in front of the field chosen while the record
// stays in tag order there, elsewhere (the end chosen too) where the reader puts
// it; its tag is never refused, even one the cataloguer may not add.
TEST(RecordDocument, BuiltFieldGoesWhereChosenWhileTheRecordStaysInOrder)
{
    struct BuiltCase
    {
        const char* name;
        const char* before; // the chosen field's tag ("500/2" its second), "" for the end
        const char* tag;
        const char* tags; // the record's tags after
        bool inFront;     // the chosen field follows it
    };
    // The order that counts is the one intagorder describes. 600 and 650 share a hundred, so a 600
    // may stand on either side of a 650, but a 650 in front of the 245 would break the order and
    // goes to the other 650 instead.
    const BuiltCase cases[] = {
        {"in front of a field of its block", "650", "600", "000 001 020 100 245 500 500 600 650", true},
        {"in front of a field it would not precede", "245", "650", "000 001 020 100 245 500 500 650 650", false},
        {"in front of the second of its tag", "500/2", "500", "000 001 020 100 245 500 500 500 650", true},
        {"at the end, in order there", "", "856", "000 001 020 100 245 500 500 650 856", false},
        {"at the end, out of order there", "", "500", "000 001 020 100 245 500 500 500 650", false},
        {"a 099 the cataloguer may not add", "100", "099", "000 001 020 099 100 245 500 500 650", true},
        {"a second field of a tag that does not repeat", "245", "100", "000 001 020 100 100 245 500 500 650",
         true},
    };
    for (const BuiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d;
        const QString before = QString::fromLatin1(c.before);
        // "500/2" is taken apart into the tag "500" and the number 2, and a tag alone means its
        // first field. The temporary byte array behind constData lives until the end of the full
        // expression, which covers the call to field.
        const ItemId chosen = before.isEmpty() ? 0
                                               : d.field(before.left(3).toLatin1().constData(),
                                                         before.size() > 3 ? before.mid(4).toInt() : 1);
        const EditResult result = d.doc.insertBuiltField(chosen, QString::fromLatin1(c.tag), "  ", "|aBuilt");
        ASSERT_TRUE(result.accepted);
        QStringList tags;
        for (const FieldPtr& f : d.doc.record().fields())
            tags << f->id();
        EXPECT_EQ(tags.join(QLatin1Char(' ')), QString::fromLatin1(c.tags));
        const editing::ItemPlace at = d.doc.find(result.item);
        ASSERT_TRUE(at.field);
        EXPECT_EQ(at.field->id(), QString::fromLatin1(c.tag));
        EXPECT_EQ(at.field->content(), QStringLiteral("|aBuilt"));
        // Positions count from 1 in indexOf and Item alike, so the next one is valid up to and
        // including count. For a field at the end there is no following one, and the pointer is
        // null.
        const int next = d.doc.state().indexOf(*at.field) + 1;
        const FieldPtr following = next <= d.doc.record().count() ? d.doc.record().Item(next) : nullptr;
        // Testing chosen first spares a lookup with the id 0. The chosen field is found again
        // because the insertion has handed on a new record.
        EXPECT_EQ(chosen && following == d.doc.find(chosen).field, c.inFront);
    }
    Doc d;
    const QString held = shown(d.doc.record());
    // The chosen place must be a field, and a subfield's id is refused and not taken as its field.
    EXPECT_FALSE(d.doc.insertBuiltField(d.sub("245", 1), "500", "  ", "|aBuilt").accepted);
    EXPECT_EQ(shown(d.doc.record()), held);
}

// A subfield the program builds goes in at its place, or gives its data to the
// subfield of its code there; its data stays as given and no code is refused.
TEST(RecordDocument, BuiltSubfieldTakesItsPlace)
{
    struct PlaceCase
    {
        const char* name;
        int place;
        const char* code;
        const char* data;
        const char* changed; // 245 afterwards
        int replaced;        // the subfield that took the data (1-based), 0 for a new one
    };
    // The place counts from 1. Data is replaced only when the subfield at that very place has the
    // code: $b at 2 overwrites "Other", while $b at 1 meets $a and is inserted. Codes are compared
    // with case, and a place past the end means the end. Neither "|A" nor "|z" is defined by the
    // rules, and both go in.
    const PlaceCase cases[] = {
        {"a new one between", 2, "|A", "ti tle ", "245|10|[|a]Title[|A]ti tle [|b]Other", 0},
        {"the one there of its code", 2, "|b", " Again", "245|10|[|a]Title[|b] Again", 2},
        {"past the last", 9, "|z", "End", "245|10|[|a]Title[|b]Other[|z]End", 0},
        {"a second $b, not refused", 1, "|b", "First", "245|10|[|b]First[|a]Title[|b]Other", 0},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d;
        // Read before the operation, to show that the subfield taking the data keeps its id.
        const ItemId replaced = c.replaced ? d.sub("245", c.replaced) : 0;
        const EditResult result = d.doc.placeBuiltSubfield(d.field("245"), c.place, c.code, c.data);
        ASSERT_TRUE(result.accepted);
        EXPECT_TRUE(shown(d.doc.record()).split(QLatin1Char('\n')).contains(QString::fromUtf8(c.changed)))
            << qPrintable(shown(d.doc.record()));
        const editing::ItemPlace at = d.doc.find(result.item);
        ASSERT_TRUE(at.field && at.subfield > 0);
        // The blank in front of " Again" stays, while setSubfieldData would have dropped it
        // through the rules.
        EXPECT_EQ(at.field->subfields()->Item(at.subfield)->subcontent, QString::fromUtf8(c.data));
        if (replaced) {
            EXPECT_EQ(result.item, replaced);
        }
        EXPECT_EQ(at.field->content(), at.field->contentrefresh());
    }
    Doc d;
    // Three calls with no usable place: a control field, a subfield's id instead of a field's, and
    // place 0, as places start at 1.
    EXPECT_FALSE(d.doc.placeBuiltSubfield(d.field("001"), 1, "|a", "x").accepted);
    EXPECT_FALSE(d.doc.placeBuiltSubfield(d.sub("245", 1), 1, "|a", "x").accepted);
    EXPECT_FALSE(d.doc.placeBuiltSubfield(d.field("245"), 0, "|a", "x").accepted);
}

// A control field retagged as a data field is read as a field's typed text, which
// must give it a subfield: one without data (a template's empty 005) would be a
// data field no file holds.
TEST(RecordDocument, AControlFieldRetaggedAsADataFieldNeedsASubfield)
{
    const struct
    {
        const char* data;
        // Three contents lead to different readings: nothing at all, text without a code, and text
        // that starts with one. The first is refused although TableRules::fieldText lets empty
        // text through, so the document itself insists on a subfield.
        const char* changed; // the retagged field's line, "" when refused
    } cases[] = {{"", ""}, {"ocm123", ""}, {"|aX", "500|  |[|a]X"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        Doc d;
        // Even "|aX" is plain data while it stands in the 001; only the change to a data tag makes
        // it a code and its data.
        ASSERT_TRUE(d.doc.setControlData(d.field("001"), QString::fromUtf8(c.data)).accepted);
        // Read after the preparing edit, so the comparison covers the retag alone.
        const QString held = shown(d.doc.record());
        const EditResult result = d.doc.retag(d.field("001"), QStringLiteral("500"));
        if (*c.changed == 0) {
            EXPECT_FALSE(result.accepted);
            EXPECT_EQ(result.message, texts::kTypeSubfieldMark);
            EXPECT_EQ(shown(d.doc.record()), held);
            continue;
        }
        ASSERT_TRUE(result.accepted);
        EXPECT_TRUE(shown(d.doc.record()).split(QLatin1Char('\n')).contains(QString::fromUtf8(c.changed)));
    }
}

// CNMARC definitions for linking fields: 200, 410 and 454 hold codes 1, a, b, d, v.
class LinkingRules : public TableRules
{
public:
    bool fieldDefined(const QString& tag) const override
    {
        return TableRules::fieldDefined(tag) || QStringList{"200", "410", "454"}.contains(tag);
    }
    bool subfieldDefined(const QString&, const QString& code) const override
    {
        // This list takes the place of the base class's codes, so $c and $x are not defined here.
        // Repetition still follows the base: $b does not repeat, $1 and $a do.
        return QStringList{"|1", "|a", "|b", "|d", "|v"}.contains(code);
    }
};

// A linking field (CNMARC 4XX) is held as a file of it reads back, where only
// "|1" starts a subfield: whatever an operation puts behind a "|1" joins that
// embedded field, and an operation that would fold a subfield already held into
// another is refused; the record then always reads back from a file as held.
TEST(RecordDocument, LinkingFieldIsHeldAsItsFileReadsBack)
{
    struct Linked
    {
        LinkingRules rules;
        RecordDocument doc;
        // The format is a parameter because it decides how a 4XX is split: the cases run on
        // cnmarc, the last check on gfcnmarc.
        explicit Linked(const QString& format) : doc(rules, format)
        {
            // In "|v3|12001 |a丛书" the subfields are $v with "3" and $1 with "2001 |a丛书". The data
            // of the $1 is an embedded field: tag 200, indicators "1 ", then its own $a, whose bar
            // is plain data to the outer field.
            doc.open(*editortest::makeRecord(format, {{"000", "", kLeader},
                                                      {"200", "1 ", "|a书名|b其他"},
                                                      {"410", " 0", "|v3|12001 |a丛书"},
                                                      {"454", " 1", "|12001 |a百年孤独|12001 |aSecond"}}));
        }
        ItemId field(const char* tag) const
        {
            for (const FieldPtr& f : doc.record().fields()) {
                if (f->hasTag(QString::fromLatin1(tag)))
                    return doc.idOf(*f);
            }
            return 0;
        }
        ItemId sub(const char* tag, int m) const
        {
            // The field must exist and m must lie within its subfields, since neither is checked
            // before use.
            return doc.idOf(*doc.find(field(tag)).field->subfields()->Item(m));
        }
        EditResult paste(const char* tag, int before, const char* code, const char* data)
        {
            editing::FieldClip clip;
            // The clip names the target's own tag as its source, so the source's definition never
            // stands in the way and only the folding is tested.
            clip.cliptag = QString::fromLatin1(tag);
            clip.clipcode = QString::fromLatin1(code);
            clip.clipcontent = QString::fromUtf8(data);
            return doc.pasteCopiedSubfield(clip, field(tag), before ? sub(tag, before) : 0);
        }
    };
    struct LinkCase
    {
        const char* name;
        std::function<EditResult(Linked&)> run;
        int message;         // refused: the entry, else 0
        const char* changed; // accepted: the field's line after; "" when refused
    };
    // In the expected lines only bracketed codes are subfields held; "|d中文" behind "|aSecond" is
    // part of the $1 before it. The refusals follow from reading the text back: with $1 in front
    // of $v, "|v3" would become data of the $1, and a 200 with $a and $b retagged as 454 would
    // read as one $a holding "书名|b其他".
    const LinkCase cases[] = {
        {"a pasted subfield behind the last $1 joins its embedded field",
         [](Linked& l) { return l.paste("454", 0, "|d", "中文"); }, 0,
         "454| 1|[|1]2001 |a百年孤独[|1]2001 |aSecond|d中文"},
        {"a pasted subfield between two $1 joins the first",
         [](Linked& l) { return l.paste("454", 2, "|d", "中文"); }, 0,
         "454| 1|[|1]2001 |a百年孤独|d中文[|1]2001 |aSecond"},
        {"a pasted subfield in front of the first $1 stays its own",
         [](Linked& l) { return l.paste("454", 1, "|d", "中文"); }, 0,
         "454| 1|[|d]中文[|1]2001 |a百年孤独[|1]2001 |aSecond"},
        {"a pasted $1 stays its own", [](Linked& l) { return l.paste("454", 0, "|1", "2001 |aThird"); }, 0,
         "454| 1|[|1]2001 |a百年孤独[|1]2001 |aSecond[|1]2001 |aThird"},
        {"an inserted subfield behind a $1 joins its embedded field",
         [](Linked& l) { return l.doc.insertSubfield(l.field("410"), 0, "|v", "4"); }, 0,
         "410| 0|[|v]3[|1]2001 |a丛书|v4"},
        {"a built subfield behind a $1 joins its embedded field",
         [](Linked& l) { return l.doc.placeBuiltSubfield(l.field("410"), 3, "|b", "py"); }, 0,
         "410| 0|[|v]3[|1]2001 |a丛书|bpy"},
        {"data holding a $1 reads back as two",
         [](Linked& l) { return l.doc.setSubfieldData(l.sub("410", 2), "2001 |aA|12001 |aB"); }, 0,
         "410| 0|[|v]3[|1]2001 |aA[|1]2001 |aB"},
        {"the first $1 given another code leads the field",
         [](Linked& l) { return l.doc.setSubfieldCode(l.sub("454", 1), "|d"); }, 0,
         "454| 1|[|d]2001 |a百年孤独[|1]2001 |aSecond"},
        {"a later $1 given another code would fold into the one before",
         [](Linked& l) { return l.doc.setSubfieldCode(l.sub("454", 2), "|d"); }, texts::kNoSubfieldDefinition, ""},
        {"a subfield moved behind a $1 would fold into it",
         [](Linked& l) { return l.doc.moveSubfield(l.sub("410", 1), 0); }, texts::kNoSubfieldDefinition, ""},
        {"a $1 moved in front of the leading subfield would fold it",
         [](Linked& l) { return l.doc.moveSubfield(l.sub("410", 2), l.sub("410", 1)); },
         texts::kNoSubfieldDefinition, ""},
        {"a field of two subfields retagged as a linking field would fold its second",
         [](Linked& l) { return l.doc.retag(l.field("200"), "454"); }, texts::kNoSubfieldDefinition, ""},
        {"a linking field's typed text is read as a file reads it",
         [](Linked& l) { return l.doc.setFieldText(l.field("454"), "|12001 |aX|dY"); }, 0,
         "454| 1|[|1]2001 |aX|dY"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Linked l(QStringLiteral("cnmarc"));
        const QString held = shown(l.doc.record());
        const EditResult result = c.run(l);
        if (*c.changed == 0) {
            EXPECT_FALSE(result.accepted);
            EXPECT_EQ(result.message, c.message);
            EXPECT_EQ(shown(l.doc.record()), held);
            continue;
        }
        ASSERT_TRUE(result.accepted);
        const QString now = shown(l.doc.record());
        EXPECT_TRUE(now.split(QLatin1Char('\n')).contains(QString::fromUtf8(c.changed))) << qPrintable(now);
        // Writing the record and reading it back tests the claim directly: the subfields must come
        // out divided as the document holds them, not merely give the same text.
        const QByteArray bytes = writeIso2709(QStringLiteral("utf-8"), QStringLiteral("cnmarc"), l.doc.record());
        const ColfieldPtr back = readIso2709Now(QStringLiteral("utf-8"), QStringLiteral("cnmarc"), false, bytes);
        ASSERT_TRUE(back);
        // The leader is written anew; every other field reads back as held.
        EXPECT_EQ(shown(*back).section(QLatin1Char('\n'), 1), now.section(QLatin1Char('\n'), 1));
        // Joining and splitting change subfields the caller did not name, so the text form is
        // compared for every data field and not just for the one edited.
        for (const FieldPtr& f : l.doc.record().fields()) {
            if (f->hasSubfieldCollection()) {
                EXPECT_EQ(f->content(), f->contentrefresh()) << qPrintable(f->id());
            }
        }
        // A single undo must take back the joined or split subfields together with the edit that
        // caused them.
        l.doc.undo();
        EXPECT_EQ(shown(l.doc.record()), held);
    }
    // The authority window's 4XX is a field of its own, split at every "|".
    Linked authority(QStringLiteral("gfcnmarc"));
    // The same paste as in the first case, with the opposite outcome: the $d stays a subfield of
    // its own behind the last $1.
    ASSERT_TRUE(authority.paste("454", 0, "|d", "中文").accepted);
    EXPECT_TRUE(shown(authority.doc.record()).endsWith(QStringLiteral("[|d]中文")))
        << qPrintable(shown(authority.doc.record()));
}
