// The indicators an added or pasted field gets: none for the leader and the
// control fields, a given pair as given, none for a field defined without
// subfields, else two blanks.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/NewIndicators.h"

namespace {

TEST(NewIndicators, ByTagDefinitionAndGivenPair)
{
    editortest::SettingsFixture fixture;
    ASSERT_TRUE(fixture.configure(
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\gfusmarc\\400]\nnosubfieldflag=\n"
                       "[QuillcatClient\\myapp\\configuration\\gfusmarc\\880]\nnosubfieldflag=True\n")));
    struct Case
    {
        const char* tag;
        const char* given;
        const char* indicators;
    };
    const Case cases[] = {
        {"400", "1 ", "1 "}, {"400", " 0", " 0"}, {"400", "1", "  "}, // no pair given: blanks
        {"400", "", "  "},   {"880", "", ""},                         // defined without subfields
        {"880", "10", "10"}, {"008", "10", ""},                       // a control field never takes any
        {"000", "  ", ""},   {"001", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editing::newfieldindicators(fixture.store, QStringLiteral("gfusmarc"), QString::fromUtf8(c.tag),
                                              QString::fromUtf8(c.given)),
                  QString::fromUtf8(c.indicators))
            << c.tag << " '" << c.given << "'";
}

} // namespace
