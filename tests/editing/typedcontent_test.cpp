// What a field's typed content commits as: control fields as typed, a data
// field only with its first delimiter (or defined without subfields), the
// blanks around it gone except where the data is positions.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/TypedContent.h"

namespace {

QString dots(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("·"), QStringLiteral(" "));
}

TEST(TypedContent, ControlFieldsAsTypedDataFieldsFromTheirDelimiter)
{
    editortest::SettingsFixture fixture;
    ASSERT_TRUE(fixture.configure(
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\gfcnmarc\\400]\nnosubfieldflag=\n"
                       "[QuillcatClient\\myapp\\configuration\\gfcnmarc\\830]\nnosubfieldflag=True\n")));
    struct Case
    {
        const char* format;
        const char* tag;
        const char* typed;
        bool accepted;
        const char* text;
    };
    const Case cases[] = {
        {"gfcnmarc", "400", "|a周树人", true, "|a周树人"},
        {"gfcnmarc", "400", "", true, ""},
        {"gfcnmarc", "400", "···", true, ""},
        {"gfcnmarc", "400", "周树人", false, ""},
        {"gfcnmarc", "400", "··|a周树人··", true, "|a周树人"}, // the blanks typed around it go
        {"gfcnmarc", "400", "|", true, "|"},
        {"gfcnmarc", "830", "plain data", true, "plain data"}, // defined without subfields
        {"gfcnmarc", "100", "|a20260101d1999····ekmy0chiy50······ea··", true,
         "|a20260101d1999····ekmy0chiy50······ea··"}, // positions keep their blanks
        {"gfusmarc", "001", "·n79021164·", true, "·n79021164·"},
        {"gfusmarc", "008", "790315n|·acannaabn", true, "790315n|·acannaabn"},
        {"gfusmarc", "000", "00000nz··a2200000n··4500", true, "00000nz··a2200000n··4500"},
    };
    for (const Case& c : cases) {
        const editing::TypedContent entry = editing::typedfieldcontent(fixture.store, QString::fromUtf8(c.format),
                                                                       QString::fromUtf8(c.tag), dots(c.typed));
        EXPECT_EQ(entry.accepted, c.accepted) << c.tag << ' ' << c.typed;
        if (c.accepted) {
            EXPECT_EQ(entry.text, dots(c.text)) << c.tag << ' ' << c.typed;
        }
    }
}

} // namespace
