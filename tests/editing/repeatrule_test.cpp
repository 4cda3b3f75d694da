// The check before a tag or code is added, both windows' styles on the same
// record: which held subfields count against a non-repeatable code, which
// field is left out of a tag's count, and how the loaded definition is read.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/RepeatRule.h"
#include "editing/TextNumbers.h"

namespace {

using editing::RepeatStyle;

// The initializer of this namespace-scope pointer runs before main, so the environment is
// registered by the time the tests start. GoogleTest takes ownership of the object, so nothing
// here deletes it.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// Failure messages print this as a number, 0 for Cataloguing and 1 for Authority, so reordering
// the values changes how they read.
enum class Window { Cataloguing, Authority };

// Any value other than Cataloguing gets the authority style, so a third window would need its own
// branch here.
RepeatStyle styleOf(Window window)
{
    return window == Window::Cataloguing ? RepeatStyle::cataloguing() : RepeatStyle::authority();
}

TEST(RepeatRule, HeldSubfieldsByWindow)
{
    const ColfieldPtr record = editortest::makeRecord(QStringLiteral("cnmarc"), {{"200", "1 ", "|a题名|A1ti ming"},
                                                                                 {"701", " 0", "|a张三|7ba"}});
    // Items count from 1, so Item(1) is the 200 and Item(2) the 701. Both are references into the
    // record, which has to stay alive while the cases use them.
    field& title = *record->Item(1);
    field& heading = *record->Item(2);
    // A subfield without a code has no row of its own in the cataloguing window.
    heading.subfields()->append(QString(), QStringLiteral("loose"));
    struct Case
    {
        Window window;
        const field* f;
        const char* code;
        // Passed on as the third argument of holdssubfield. It changes the expected answer only
        // for "|7" in the cataloguing window: held when false, not held when true.
        bool controlled;
        bool held;
    };
    // The two empty-code rows rest on the loose subfield appended above: the authority window
    // finds it, the cataloguing window does not.
    const Case cases[] = {
        {Window::Cataloguing, &title, "|a", false, true},
        {Window::Authority, &title, "|a", false, true},
        {Window::Cataloguing, &title, "|b", false, false},
        {Window::Authority, &title, "|b", false, false},
        // A typed "|A1" is the record's "|A" in the cataloguing window only.
        {Window::Cataloguing, &title, "|A1", false, true},
        {Window::Authority, &title, "|A1", false, false},
        {Window::Cataloguing, &title, "|A", false, true},
        {Window::Authority, &title, "|A", false, true},
        // A controlled heading's link is no subfield of the cataloguer's.
        {Window::Cataloguing, &heading, "|7", true, false},
        {Window::Cataloguing, &heading, "|7", false, true},
        {Window::Authority, &heading, "|7", true, true},
        {Window::Cataloguing, &heading, "", false, false},
        {Window::Authority, &heading, "", false, true},
    };
    for (const Case& c : cases) {
        // The window is cast because a scoped enum does not convert to a number by itself when
        // streamed.
        EXPECT_EQ(editing::holdssubfield(*c.f, QString::fromUtf8(c.code), c.controlled, styleOf(c.window)), c.held)
            << int(c.window) << ' ' << c.f->id().toStdString() << ' ' << c.code << ' ' << c.controlled;
    }
}

TEST(RepeatRule, HeldFieldsLeaveTheEditedOneOut)
{
    // The second 701 matters: with one of the pair left out, the other must still count as held.
    const ColfieldPtr record = editortest::makeRecord(
        QStringLiteral("cnmarc"), {{"200", "1 ", "|a题名"}, {"701", " 0", "|a张三"}, {"701", " 0", "|a李四"}});
    // The field to leave out is named by pointer, not by code, which is what tells the two 701
    // fields apart.
    const field* title = record->Item(1).get();
    const field* author = record->Item(2).get();
    EXPECT_TRUE(editing::holdsfield(*record, QStringLiteral("200")));
    // The record has a single 200, so leaving it out leaves none to find.
    EXPECT_FALSE(editing::holdsfield(*record, QStringLiteral("200"), title));
    EXPECT_TRUE(editing::holdsfield(*record, QStringLiteral("701"), author)); // the other 701
    // Leaving out a field of another code does not hide the 200.
    EXPECT_TRUE(editing::holdsfield(*record, QStringLiteral("200"), author));
    EXPECT_FALSE(editing::holdsfield(*record, QStringLiteral("300")));
}

TEST(RepeatRule, LoadedDefinitionByWindow)
{
    // "Repeat" is capitalised on purpose, so that a lookup of "repeat" separates the two styles.
    const editing::FieldSettings loaded = {
        {QStringLiteral("Repeat"), QStringLiteral("NR")},
        {QStringLiteral("caption"), QStringLiteral("题名")},
        {QStringLiteral("problem"), QStringLiteral("0")},
    };
    struct Case
    {
        Window window;
        const char* name;
        const char* value;
    };
    // The cataloguing style matches a name exactly, so "repeat" misses "Repeat" and gives an empty
    // text, while the authority style gives "NR". A name that is absent also gives an empty text.
    const Case cases[] = {
        {Window::Cataloguing, "caption", "题名"}, {Window::Authority, "caption", "题名"},
        {Window::Cataloguing, "repeat", ""},      {Window::Authority, "repeat", "NR"},
        {Window::Cataloguing, "Repeat", "NR"},    {Window::Authority, "missing", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editing::fieldsetting(loaded, QString::fromUtf8(c.name), styleOf(c.window)),
                  QString::fromUtf8(c.value))
            << int(c.window) << ' ' << c.name;
    }
    for (Window window : {Window::Cataloguing, Window::Authority}) {
        EXPECT_TRUE(editing::definitionfound(loaded, styleOf(window)));
        EXPECT_FALSE(editing::definitionfound(editing::unknownfieldsettings(), styleOf(window)));
        // An empty definition counts as not found, just like the unknown one.
        EXPECT_FALSE(editing::definitionfound({}, styleOf(window)));
    }
    EXPECT_TRUE(editing::nonrepeatable(QStringLiteral("NR")));
    // Only the exact value "NR" forbids a repeat. Case matters in the value even in the authority
    // window, where it does not matter in the name.
    for (const char* repeat : {"R", "", "nr"})
        EXPECT_FALSE(editing::nonrepeatable(QString::fromLatin1(repeat))) << repeat;
}

TEST(RepeatRule, RefusalOfAnAddByWindow)
{
    namespace texts = editing::texts;
    // The cases below hold pointers to these four definitions, so they must stay in scope until
    // the loop ends.
    const editing::FieldSettings once = {{QStringLiteral("repeat"), QStringLiteral("NR")},
                                         {QStringLiteral("problem"), QStringLiteral("0")}};
    const editing::FieldSettings onceNamedApart = {{QStringLiteral("REPEAT"), QStringLiteral("NR")},
                                                   {QStringLiteral("problem"), QStringLiteral("0")}};
    const editing::FieldSettings often = {{QStringLiteral("repeat"), QStringLiteral("R")},
                                          {QStringLiteral("problem"), QStringLiteral("0")}};
    const editing::FieldSettings unknown = editing::unknownfieldsettings();
    struct Case
    {
        Window window;
        const editing::FieldSettings* loaded;
        bool subfield;
        bool held;
        // 0 means the add may go ahead; otherwise this is the number of the text that explains the
        // refusal.
        int refusal;
        bool asked; // whether the record was asked
    };
    // The order of the checks shows in the rows. An unknown definition refuses at once, though
    // held is true. "R" allows the add without a look at the record. Only "NR" asks, and then held
    // decides: true gives the repeated field or subfield text, false gives 0. With "REPEAT" the
    // cataloguing lookup of "repeat" comes back empty, which is not "NR", so the add is allowed
    // unasked.
    const Case cases[] = {
        {Window::Cataloguing, &unknown, false, true, texts::kNoFieldDefinition, false},
        {Window::Authority, &unknown, true, true, texts::kNoFieldDefinition, false},
        {Window::Cataloguing, &once, false, true, texts::kRepeatedField, true},
        {Window::Authority, &once, true, true, texts::kRepeatedSubfield, true},
        {Window::Authority, &once, false, false, 0, true},
        {Window::Cataloguing, &often, true, true, 0, false},
        {Window::Authority, &often, false, true, 0, false},
        // The authority window reads the value's name in any case.
        {Window::Cataloguing, &onceNamedApart, false, true, 0, false},
        {Window::Authority, &onceNamedApart, false, true, texts::kRepeatedField, true},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each case starts unasked.
        bool asked = false;
        // The held check is passed as a callback rather than a value, so the record is searched
        // only when the definition makes the answer matter. The lambda notes the call and returns
        // the case's answer.
        const int refusal = editing::addrefusal(*c.loaded, c.subfield, styleOf(c.window), [&] {
            asked = true;
            return c.held;
        });
        EXPECT_EQ(refusal, c.refusal) << int(c.window) << ' ' << c.subfield << ' ' << c.held;
        // Checked apart from the refusal, because a needless search of the record would leave the
        // result for "R" at 0 and go unnoticed.
        EXPECT_EQ(asked, c.asked) << int(c.window) << ' ' << c.subfield << ' ' << c.held;
    }
}

} // namespace
