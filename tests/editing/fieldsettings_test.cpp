// A field's or subfield's definition as the editor windows load it: the
// section's values in stored order with "problem" 0, or "problem" 1 alone for
// a tag, code or format the settings do not know.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/FieldSettings.h"

namespace {

// Writes a few configuration sections into a settings fixture and reads them back through the
// rule. Each loaded definition is flattened to one line of text, so a single comparison checks the
// values, their order and the problem mark that closes them. A second test asks only whether a tag
// is defined as having no subfields.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// Items join in list order as name=value with semicolons between, so a value missing or out of
// place changes the text.
QString joined(const editing::FieldSettings& settings)
{
    QStringList items;
    for (const auto& item : settings)
        items << item.first + QLatin1Char('=') + item.second;
    return items.join(QLatin1Char(';'));
}

TEST(FieldSettingsRule, ValuesThenProblem)
{
    editortest::SettingsFixture fixture;
    const platform::SettingsStore& settings = fixture.store;
    // A failed setup ends the test here, before the table could report it as wrong settings.
    // Section 200 has its own values beside those of its subfields, and 300 is named but left
    // empty.
    ASSERT_TRUE(fixture.configure(
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nrepeat=NR\ncaption=题名\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|a]\nrepeat=NR\ncaption=正题名\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|A1]\ncaption=正题名汉语拼音\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\300]\n")));

    struct Case
    {
        const char* format;
        const char* tag;
        const char* code;
        const char* expected;
    };
    // An empty code asks for the field itself: 200 alone gives 题名, with |a it gives 正题名. Were |A
    // matched without regard to case, it would return the repeat value and caption of |a instead.
    const Case cases[] = {
        {"cnmarc", "200", "", "repeat=NR;caption=题名;problem=0"},
        {"cnmarc", "200", "|a", "repeat=NR;caption=正题名;problem=0"},
        {"cnmarc", "200", "|A", "caption=正题名汉语拼音;problem=0"}, // upper case reads "|A1"
        {"cnmarc", "200", "|b", "problem=1"},
        {"cnmarc", "300", "", "problem=1"}, // a section without values
        {"cnmarc", "999", "", "problem=1"},
        {"usmarc", "200", "", "problem=1"},
        {"", "200", "", "problem=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joined(editing::readfieldsettings(settings, QString::fromUtf8(c.format),
                                                    QString::fromUtf8(c.tag), QString::fromUtf8(c.code))),
                  QString::fromUtf8(c.expected))
            << c.format << ' ' << c.tag << ' ' << c.code;
    }
    EXPECT_EQ(joined(editing::unknownfieldsettings()), QStringLiteral("problem=1"));
}

TEST(FieldSettingsRule, DefinedWithoutSubfieldsInAnyCase)
{
    editortest::SettingsFixture fixture;
    ASSERT_TRUE(fixture.configure(
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\001]\nnosubfieldflag=True\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\005]\nnosubfieldflag=true\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\008]\nnosubfieldflag=TRUE\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nnosubfieldflag=False\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\300]\ncaption=附注\n")));
    // Tag 300 has a section without the flag and 999 has no section; both must answer false, just
    // as the explicit False of 200 does.
    const std::pair<const char*, bool> cases[] = {{"001", true},  {"005", true},  {"008", true},
                                                  {"200", false}, {"300", false}, {"999", false}};
    for (const auto& [tag, none] : cases) {
        EXPECT_EQ(editing::definedwithoutsubfields(fixture.store, QStringLiteral("cnmarc"),
                                                   QString::fromLatin1(tag)),
                  none)
            << tag;
    }
}

} // namespace
