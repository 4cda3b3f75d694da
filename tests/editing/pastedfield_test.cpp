// What a paste of a whole field gives the record: the copied field row's or
// single field's tag, its data as copied with every blank, and the indicators
// a new field of the tag gets.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/PastedField.h"

namespace {

// Two layers of one paste are checked, each result flattened to "tag/indicators/content" so that a
// lost or added blank shows. The first test hands pastedfield the copied rows and the single
// field's parts directly. The second hands clippedfield a whole FieldClip, with a target tag, a
// choice between rows and single field, and whether "_" stands for a blank.
TEST(PastedField, TheCopiedFieldAsTheRecordTakesIt)
{
    editortest::SettingsFixture fixture;
    // The definition of 400 has an empty flag, so the tag counts as having subfields and gets two
    // blanks when no indicators were copied.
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
    // When there are rows, the first one decides and the separate arguments are ignored: its cells
    // 1, 2 and 4 give "400", " 0" and "|aA|bB ", although 500 is passed as the tag. Blanks are
    // trimmed from the tag but kept in the content.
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

TEST(PastedField, WhatEachWindowsPasteTakesFromTheClip)
{
    editortest::SettingsFixture fixture;
    editing::FieldClip single;
    single.cliptag = QStringLiteral("700");
    single.clipindicators = QStringLiteral("_0");
    single.clipcontent = QStringLiteral("|aA ");
    editing::FieldClip rows = single;
    // The field row comes first and carries the whole content; the row after it belongs to a
    // subfield and has an empty tag.
    rows.cliprows = {{"名称", "701", "1_", "", "|aB"}, {"", "", "", "|a", "B"}};
    editing::FieldClip shortRow = single;
    // This row ends after its tag, so the cells for indicators and content do not exist and must
    // be read as empty.
    shortRow.cliprows = {{"名称", "702"}};
    struct Case
    {
        const char* name;
        // Points at the clips declared above, which several cases share and which must outlive the
        // loop.
        const editing::FieldClip* clip;
        bool whole;
        bool marks; // the cataloguing window's grid marks a blank "_"
        const char* pasted;
    };
    // A single paste takes the target tag 710 and not the clip's own 700, while a whole paste
    // takes the tag of the copied row. With marks on, "_0" becomes " 0" and "1_" becomes "1 ";
    // with marks off they stay as copied. A whole paste without rows gives three empty parts, even
    // though the clip holds a single field.
    const Case cases[] = {
        {"a single field, marks read as blanks", &single, false, true, "710/ 0/|aA "},
        {"a single field, marks kept", &single, false, false, "710/_0/|aA "},
        {"the copied field row, marks read as blanks", &rows, true, true, "701/1 /|aB"},
        {"the copied field row, marks kept", &rows, true, false, "701/1_/|aB"},
        {"a single paste leaves the rows aside", &rows, false, true, "710/ 0/|aA "},
        {"no rows: no field to paste whole", &single, true, true, "//"},
        {"a short field row pastes its tag alone", &shortRow, true, true, "702/  /"},
    };
    for (const Case& c : cases) {
        const editing::PastedField pasted = editing::clippedfield(fixture.store, QStringLiteral("gfusmarc"),
                                                                  *c.clip, c.whole, QStringLiteral("710"),
                                                                  c.marks);
        EXPECT_EQ(pasted.tag + QLatin1Char('/') + pasted.indicators + QLatin1Char('/') + pasted.content,
                  QString::fromUtf8(c.pasted))
            << c.name;
    }
}

} // namespace
