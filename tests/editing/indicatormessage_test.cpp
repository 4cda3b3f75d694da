// The refusal both editor windows show for indicators their field does not
// allow: the two positions' rules as the field's definition gives them, in
// three lines under the tag.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/IndicatorMessage.h"

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

TEST(IndicatorMessage, RulesOfEachPositionUnderTheTag)
{
    editortest::SettingsFixture fixture;
    const platform::SettingsStore& settings = fixture.store;
    ASSERT_TRUE(fixture.configure(
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nindicator1=0-1\nindicator2=UN\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\700]\nindicator2=0,1\n"
                       "[QuillcatClient\\myapp\\configuration\\usmarc\\100]\nindicator1=0,1,3\nindicator2=UN\n")));

    struct Case
    {
        const char* format;
        const char* tag;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"cnmarc", "200", "0-1", "UN"},
        {"cnmarc", "700", "", "0,1"}, // a position without a rule says so with nothing
        {"usmarc", "100", "0,1,3", "UN"},
        {"usmarc", "200", "", ""}, // another format's definition is not read
        {"cnmarc", "999", "", ""},
    };
    for (const Case& c : cases) {
        const QString tag = QString::fromUtf8(c.tag);
        const editing::IndicatorRules rules = editing::indicatorrules(settings, QString::fromUtf8(c.format), tag);
        EXPECT_EQ(rules.first, QString::fromUtf8(c.first)) << c.format << ' ' << c.tag;
        EXPECT_EQ(rules.second, QString::fromUtf8(c.second)) << c.format << ' ' << c.tag;
        EXPECT_EQ(editing::indicatormessage(tag, rules),
                  tag + QStringLiteral("指示符输入有误\n指示符1取值范围:") + QString::fromUtf8(c.first)
                      + QStringLiteral("\n指示符2取值范围:") + QString::fromUtf8(c.second) + QStringLiteral("\n"))
            << c.format << ' ' << c.tag;
    }
}

} // namespace
