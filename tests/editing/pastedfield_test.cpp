// What a paste of a whole field gives the record: the copied field row's or
// single field's tag, its data as copied with every blank, and the indicators
// a new field of the tag gets.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/PastedField.h"

namespace {

TEST(PastedField, TheCopiedFieldAsTheRecordTakesIt)
{
    editortest::SettingsFixture fixture;
    ASSERT_TRUE(fixture.configure(
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\gfusmarc\\400]\nnosubfieldflag=\n")));
    struct Case
    {
        const char* name;
        QList<QStringList> rows;
        const char* tag;
        const char* indicators;
        const char* content;
        const char* pasted; // tag/indicators/content
    };
    const Case cases[] = {
        {"a single field keeps its last subfield's blanks", {}, "400", "1 ", "|aTolkin  ", "400/1 /|aTolkin  "},
        {"a field with its rows: the field row's cells, blanks kept",
         {{"名称", "400", " 0", "", "|aA|bB "}, {"", "", "", "|a", "A"}},
         "500",
         "  ",
         "|ax",
         "400/ 0/|aA|bB "},
        {"no pair copied: two blanks", {}, "400", "", "|ax", "400/  /|ax"},
        {"a control field takes no indicators", {}, "005", "10", "2026", "005//2026"},
        {"a tag copied with the clipboard's blanks around it", {}, " 400", " 0", "|ax", "400/ 0/|ax"},
        {"nothing copied", {}, "   ", "", "", "//"},
    };
    for (const Case& c : cases) {
        const editing::PastedField pasted = editing::pastedfield(fixture.store, QStringLiteral("gfusmarc"), c.rows,
                                                                 QString::fromUtf8(c.tag),
                                                                 QString::fromUtf8(c.indicators),
                                                                 QString::fromUtf8(c.content));
        EXPECT_EQ(pasted.tag + QLatin1Char('/') + pasted.indicators + QLatin1Char('/') + pasted.content,
                  QString::fromUtf8(c.pasted))
            << c.name;
    }
}

} // namespace
