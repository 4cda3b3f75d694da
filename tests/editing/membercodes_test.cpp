// The subfield codes a tag offers, as both windows' lists and pickers show
// them: the member section's names in stored order, keyed as the record keys
// a code, whichever format branch the window reads.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/MemberCodes.h"

namespace {

TEST(MemberCodes, StoredOrderAsTheRecordKeysThem)
{
    editortest::SettingsFixture fixture;
    ASSERT_TRUE(fixture.configure(QStringLiteral(
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\member]\n|a=|a\n|A1=|A1\n|e=|e\n|7=|7\n"
        "[QuillcatClient\\myapp\\configuration\\gfusmarc\\400\\member]\n|d=\n|A1=\n|a=\n"
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\300]\ncaption=附注\n")));
    struct Case
    {
        const char* format;
        const char* tag;
        QStringList codes;
    };
    const Case cases[] = {
        {"cnmarc", "200", {"|a", "|A", "|e", "|7"}}, // the cataloguing window's branch
        {"gfusmarc", "400", {"|d", "|A", "|a"}},     // the authority window's, values left empty
        {"cnmarc", "300", {}},                       // defined, but with no member section
        {"cnmarc", "", {}},
        {"usmarc", "200", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editing::membercodes(fixture.store, QString::fromLatin1(c.format), QString::fromLatin1(c.tag)),
                  c.codes)
            << c.format << ' ' << c.tag;
    }
}

} // namespace
