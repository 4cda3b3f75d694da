// What a save writes of a record, and the removal that keeps a window from
// showing a field the save would leave out: the last subfield of a data
// field takes the field with it.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/WrittenRecord.h"

namespace {

using editortest::makeRecord;

TEST(WrittenRecord, FieldsThatHoldNothingAreLeftOut)
{
    const ColfieldPtr record = makeRecord(QStringLiteral("usmarc"), {{"000", "", ""},
                                                                     {"001", "", ""},
                                                                     {"005", "", "20260309"},
                                                                     {"245", "10", "|aTitle"},
                                                                     {"300", "  ", ""},
                                                                     {"500", "  ", "|a"}});
    const colfield written = editing::writtenrecord(*record);
    QStringList tags;
    for (const FieldPtr& f : written.fields())
        tags << f->id();
    // The leader always stays; an empty $a is a subfield a file holds.
    EXPECT_EQ(tags, QStringList({"000", "005", "245", "500"}));
}

TEST(WrittenRecord, RemovingTheLastSubfieldEmptiesADataField)
{
    struct Case
    {
        const char* tag;
        const char* indicators;
        const char* content;
        int index;
        bool empties;
    };
    const Case cases[] = {
        {"300", "  ", "|ap. cm.", 1, true},
        {"040", "  ", "|aDLC|cDLC", 1, false},
        {"040", "  ", "|aDLC|cDLC", 2, false},
        {"500", "  ", "|a", 1, true},
        {"300", "  ", "|ap. cm.", 2, false}, // no such subfield: nothing is removed
        {"300", "  ", "|ap. cm.", 0, false},
        {"001", "", "12345", 1, false}, // a control field has no subfields to remove
    };
    for (const Case& c : cases) {
        const ColfieldPtr record = makeRecord(QStringLiteral("usmarc"), {{c.tag, c.indicators, c.content}});
        EXPECT_EQ(editing::holdsnothingwithout(*record->Item(1), c.index), c.empties)
            << c.tag << ' ' << c.content << ' ' << c.index;
    }
}

} // namespace
