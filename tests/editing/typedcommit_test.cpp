// The one rule from a typed cell to the record document's operation, both
// windows' styles side by side on the same typing: what the record holds after
// a field's text or a subfield's data is typed, and the refusal (its check and
// its message) when the text cannot stand, which changes nothing.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/ControlField.h"
#include "editing/SettingsFieldRules.h"
#include "editing/TextNumbers.h"
#include "editing/TypedCommit.h"

namespace {

using editing::EditResult;
using editing::FieldEntry;
using editing::ItemId;
using editing::RecordDocument;
using editing::TypedCommit;
using editing::TypedCommitStyle;

// The variable exists only so that the registration runs during static initialization, before the
// tests start. GoogleTest takes ownership of the environment object, so nothing here deletes it.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// Compared as a whole with the refusal's text, by the field test and the subfield test alike, so a
// change of wording has to be made here too.
const char* const kUnreadable = "字段内容有误，无法识别子字段";

enum class Window { Cataloguing, Authority };

// A window shown as "|a data |b data": the record holds "|adata|bdata".
QString despaced(const QString& shown)
{
    QString text = shown;
    // One blank goes from in front of each delimiter: "|a x |b y " becomes "|a x|b y ". The blank
    // at the very end has no delimiter after it and stays.
    text.replace(QStringLiteral(" |"), QStringLiteral("|"));
    return text;
}

TypedCommitStyle styleOf(Window window)
{
    return window == Window::Cataloguing ? TypedCommitStyle::cataloguing() : TypedCommitStyle::authority(despaced);
}

// 245 $a and $c drop trailing blanks ("B"), its first indicator is blank only
// and it takes a capital $C; 700 is a controlled heading; both formats alike.
QString definitions(const QString& format)
{
    // The doubled backslashes are single ones in the settings text. The key stops before the tag,
    // so each section below supplies its own tag, or tag and code, and the closing bracket.
    const QString key = QStringLiteral("[QuillcatClient\\myapp\\configuration\\") + format + QLatin1Char('\\');
    return key + QStringLiteral("245]\nrepeat=NR\nindicator1=UN\nindicator2=0-9\n") + key
           + QStringLiteral("245\\|a]\nrepeat=NR\nspecialflag=B\n") + key + QStringLiteral("245\\|b]\nrepeat=NR\n")
           + key + QStringLiteral("245\\|c]\nrepeat=R\nspecialflag=B\n") + key
           + QStringLiteral("700]\nrepeat=R\nguifan_attr=1\n") + key + QStringLiteral("700\\|a]\nrepeat=NR\n")
           + key + QStringLiteral("245\\|C1]\nrepeat=R\n") + key + QStringLiteral("461]\nrepeat=R\n");
}

// A record of its own for one case, with the settings and the rules it is edited under. Most tests
// build a new one per case, because an accepted commit changes the record.
struct Desk
{
    explicit Desk(const QString& format) : format(format), rules(fixture.store, format), doc(rules, format)
    {
        // The definitions go in before the record is opened. The check is an EXPECT because
        // GoogleTest's ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(fixture.configure(definitions(format)));
        doc.open(*editortest::makeRecord(format, {{"000", "", "00000nam  2200000   4500"},
                                                  {"001", "", "12"},
                                                  {"245", "10", "|aold|bsub"},
                                                  {"461", " 0", "|1001x"},
                                                  {"700", " 1", "|aname"}}));
    }

    // With several fields of one tag the first in record order is found, and 0 comes back when
    // there is none. The id is looked up afresh at each call, so it follows the record's present
    // state.
    ItemId field(const char* tag) const
    {
        for (const FieldPtr& f : doc.record().fields()) {
            if (f->hasTag(QString::fromLatin1(tag)))
                return doc.idOf(*f);
        }
        return 0;
    }
    ItemId firstSubfield(const char* tag) const
    {
        // The field must be in the record and have a subfield, as neither is checked here. Item
        // counts from 1.
        const FieldPtr f = doc.find(field(tag)).field;
        return doc.idOf(*f->subfields()->Item(1));
    }
    QString content(const char* tag) const { return doc.find(field(tag)).field->content(); }

    QString format;
    // The declaration order matters: the rules are built on this fixture's store and the document
    // on the rules, and members are constructed in this order and destroyed in reverse.
    editortest::SettingsFixture fixture;
    editing::SettingsFieldRules rules;
    RecordDocument doc;
};

struct FieldCase
{
    const char* name;
    Window window;
    const char* tag;
    const char* typed;
    // None marks a text that is accepted and then committed; the other values name the check that
    // stopped it.
    FieldEntry::Refused refused;
    const char* held; // the field's content after the commit (refused: as it was)
};

TEST(TypedCommit, FieldTextIsReadByEachWindowsStyle)
{
    using R = FieldEntry::Refused;
    // In the first case the leading blank goes, $a keeps the blank before its data and loses the
    // one after it by its "B" flag, and $b, without a flag, does the reverse: "|a x|by ". The
    // authority style turns nearly the same typing into "|a x|b y", so the blank before the data
    // of $b stays and the last one goes.
    const FieldCase cases[] = {
        {"cataloguing split", Window::Cataloguing, "245", " |a x |b y ", R::None, "|a x|by "},
        {"authority shown", Window::Authority, "245", "|a x |b y ", R::None, "|a x|b y"},
        {"cataloguing no delimiter", Window::Cataloguing, "245", "x", R::Typing, "|aold|bsub"},
        {"authority no delimiter", Window::Authority, "245", "x", R::Typing, "|aold|bsub"},
        {"cataloguing lone delimiter", Window::Cataloguing, "245", "|ax|", R::Split, "|aold|bsub"},
        {"cataloguing leader", Window::Cataloguing, "000", "中", R::Leader, "00000nam  2200000   4500"},
        {"authority leader", Window::Authority, "000", "中", R::Leader, "00000nam  2200000   4500"},
        {"cataloguing control blanks", Window::Cataloguing, "001", " 12 ", R::None, " 12 "},
        {"authority control blanks", Window::Authority, "001", " 12 ", R::None, " 12 "},
        {"cataloguing leader as typed", Window::Cataloguing, "000", "00000cam  2200000   4500", R::None,
         "00000cam  2200000   4500"},
        {"authority leader as typed", Window::Authority, "000", "00000cam  2200000   4500", R::None,
         "00000cam  2200000   4500"},
    };
    for (const FieldCase& c : cases) {
        Desk desk(QStringLiteral("usmarc"));
        const TypedCommitStyle style = styleOf(c.window);
        const TypedCommit rule(desk.doc, desk.fixture.store, desk.format, style);
        // Reading the typed text and writing it are two steps: this one yields either a refusal or
        // the text to commit.
        const FieldEntry entry = rule.fieldEntry(QString::fromLatin1(c.tag), QString::fromUtf8(c.typed));
        EXPECT_EQ(entry.refused, c.refused) << c.name;
        if (entry.accepted()) {
            // The entry's text is committed, not the typed one, since the style's trimming is only
            // in the former.
            EXPECT_TRUE(rule.fieldContent(desk.field(c.tag), entry.text).accepted) << c.name;
        }
        // Checked for refused cases as well, where the field must still hold what the record was
        // opened with.
        EXPECT_EQ(desk.content(c.tag), QString::fromUtf8(c.held)) << c.name;
    }
}

TEST(TypedCommit, FieldRefusalsCarryTheWindowsMessages)
{
    // One desk serves both windows here because only fieldEntry is called, which the last check
    // confirms.
    Desk desk(QStringLiteral("usmarc"));
    for (Window window : {Window::Cataloguing, Window::Authority}) {
        const TypedCommitStyle style = styleOf(window);
        const TypedCommit rule(desk.doc, desk.fixture.store, desk.format, style);
        // The missing delimiter is reported in the refusal's message, the leader's refusal in its
        // text.
        EXPECT_EQ(rule.fieldEntry(QStringLiteral("245"), QStringLiteral("x")).refusal.message,
                  editing::texts::kTypeSubfieldMark);
        EXPECT_EQ(rule.fieldEntry(QStringLiteral("000"), QStringLiteral("中")).refusal.text,
                  editing::leaderrefusal());
    }
    const TypedCommitStyle cataloguing = TypedCommitStyle::cataloguing();
    // "|ax|" begins with a delimiter and so gets past the first check, but no code follows its
    // last "|", so the split refuses it.
    EXPECT_EQ(TypedCommit(desk.doc, desk.fixture.store, desk.format, cataloguing)
                  .fieldEntry(QStringLiteral("245"), QStringLiteral("|ax|"))
                  .refusal.text,
              QString::fromUtf8(kUnreadable));
    EXPECT_FALSE(desk.doc.canUndo()); // nothing reached the record
}

struct SubfieldCase
{
    const char* name;
    Window window;
    const char* format;
    const char* tag;
    const char* typed;
    bool accepted;
    // Whether the data ended up as more than one subfield, not whether a delimiter was typed:
    // "x|7ba" in the cataloguing window leaves only "|ax", which counts as not split.
    bool split;
    const char* held; // the field's content after the commit
};

TEST(TypedCommit, SubfieldDataIsReadByEachWindowsStyle)
{
    // The typed data replaces the field's first subfield, and further pieces go in right behind
    // it: "x|cy" typed into $a gives "|ax|cy|bsub", with $c in front of the old $b. In cnmarc 461
    // the "|a" belongs to the embedded field, so "200  |at" stays the data of one "|1".
    const SubfieldCase cases[] = {
        {"cataloguing plain", Window::Cataloguing, "usmarc", "245", "new", true, false, "|anew|bsub"},
        {"authority plain", Window::Authority, "usmarc", "245", "new", true, false, "|anew|bsub"},
        {"cataloguing trims by flag", Window::Cataloguing, "usmarc", "245", "new  ", true, false, "|anew|bsub"},
        {"cataloguing delimiter splits", Window::Cataloguing, "usmarc", "245", "x|cy", true, true, "|ax|cy|bsub"},
        {"authority delimiter splits", Window::Authority, "usmarc", "245", "x|cy", true, true, "|ax|cy|bsub"},
        {"cataloguing lone delimiter", Window::Cataloguing, "usmarc", "245", "x|", false, false, "|aold|bsub"},
        {"authority lone delimiter", Window::Authority, "usmarc", "245", "x|", false, false, "|aold|bsub"},
        {"cataloguing drops heading script", Window::Cataloguing, "usmarc", "700", "x|7ba", true, false, "|ax"},
        {"authority splits heading script", Window::Authority, "usmarc", "700", "x|7ba", true, true, "|ax|7ba"},
        {"cataloguing embedded field is data", Window::Cataloguing, "cnmarc", "461", "200  |at", true, false,
         "|1200  |at"},
    };
    for (const SubfieldCase& c : cases) {
        Desk desk(QString::fromLatin1(c.format));
        const TypedCommitStyle style = styleOf(c.window);
        const TypedCommit rule(desk.doc, desk.fixture.store, desk.format, style);
        // Starts as the opposite of what is expected, so the check below fails if the call leaves
        // it unset, on a refusal too.
        bool split = !c.split;
        const EditResult result = rule.subfieldContent(desk.firstSubfield(c.tag), QString::fromUtf8(c.typed),
                                                       &split);
        EXPECT_EQ(result.accepted, c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(result.text, QString::fromUtf8(kUnreadable)) << c.name;
        }
        EXPECT_EQ(split, c.split) << c.name;
        EXPECT_EQ(desk.content(c.tag), QString::fromUtf8(c.held)) << c.name;
    }
}

} // namespace

namespace {

// The held item after an operation of the indicator, code and tag columns.
struct ColumnCase
{
    const char* name;
    Window window;
    // The operations take different arguments and change different columns, so each case brings
    // its own call and its own way to read the result back.
    std::function<EditResult(const TypedCommit&, Desk&)> commit;
    bool accepted;
    std::function<QString(const Desk&)> held;
    const char* expected;
};

QString indicatorsOf(const Desk& desk, const char* tag)
{
    return desk.doc.find(desk.field(tag)).field->indicator();
}

QString codesOf(const Desk& desk, const char* tag)
{
    QString codes;
    // The code already carries its "|"; the added signs keep code and data apart, as in
    // "|a=old;|b=sub;".
    for (const SubfieldPtr& sub : desk.doc.find(desk.field(tag)).field->subfields()->items())
        codes += sub->subid + QLatin1Char('=') + sub->subcontent + QLatin1Char(';');
    return codes;
}

TEST(TypedCommit, IndicatorCodeAndTagColumnsByEachWindowsStyle)
{
    // These helpers return the operation to be run later on the case's own desk. They capture bare
    // pointers, which is sound only because string literals are passed and those last for the
    // whole program.
    const auto indicators = [](const char* typed) {
        return [typed](const TypedCommit& rule, Desk& desk) {
            return rule.indicators(desk.field("245"), QString::fromLatin1(typed));
        };
    };
    const auto newSubfield = [](const char* code, const char* data) {
        return [code, data](const TypedCommit& rule, Desk& desk) {
            // With 0 as the second argument the new subfield is expected at the end, behind $b.
            // Its "x  " is held as "x" because $c has the "B" flag.
            return rule.newSubfield(desk.field("245"), 0, QString::fromLatin1(code), QString::fromLatin1(data));
        };
    };
    const auto recode = [](const char* code) {
        return [code](const TypedCommit& rule, Desk& desk) {
            const FieldPtr f = desk.doc.find(desk.field("245")).field;
            // The second subfield is $b, so the recoding cases expect its data "sub" under the new
            // code and $a untouched.
            return rule.code(desk.doc.idOf(*f->subfields()->Item(2)), QString::fromLatin1(code));
        };
    };
    const auto held245 = [](const Desk& desk) { return indicatorsOf(desk, "245"); };
    const auto codes245 = [](const Desk& desk) { return codesOf(desk, "245"); };
    // "_1" and " 1" both end as " 1", since the cataloguing style reads the underscore as a blank.
    // "|C1" is the settings' form of the code and is held as "|C".
    const ColumnCase cases[] = {
        {"cataloguing marks a blank", Window::Cataloguing, indicators("_1"), true, held245, " 1"},
        {"authority takes blanks as typed", Window::Authority, indicators(" 1"), true, held245, " 1"},
        {"cataloguing trims a new subfield by its flag", Window::Cataloguing, newSubfield("|c", "x  "), true,
         codes245, "|a=old;|b=sub;|c=x;"},
        {"cataloguing code as typed", Window::Cataloguing, recode("|c"), true, codes245, "|a=old;|c=sub;"},
        {"authority code as the record keys it", Window::Authority, recode("|C1"), true, codes245,
         "|a=old;|C=sub;"},
        {"cataloguing leader keeps its tag", Window::Cataloguing,
         [](const TypedCommit& rule, Desk& desk) { return rule.tag(desk.field("000"), QStringLiteral("245")); },
         false, [](const Desk& desk) { return desk.content("000"); }, "00000nam  2200000   4500"},
        {"authority retag keeps the data", Window::Authority,
         [](const TypedCommit& rule, Desk& desk) { return rule.tag(desk.field("700"), QStringLiteral("461")); },
         true, [](const Desk& desk) { return desk.content("461"); }, "|1001x"},
    };
    for (const ColumnCase& c : cases) {
        Desk desk(QStringLiteral("usmarc"));
        const TypedCommitStyle style = styleOf(c.window);
        const TypedCommit rule(desk.doc, desk.fixture.store, desk.format, style);
        // The commit has to come before the record is read back. A refused case is read too, and
        // must show the old content.
        EXPECT_EQ(c.commit(rule, desk).accepted, c.accepted) << c.name;
        EXPECT_EQ(c.held(desk), QString::fromUtf8(c.expected)) << c.name;
    }
}

} // namespace
