// Record lookups: field and subfield positions in both modes, occurrences,
// values with ranges, and the indicator-priority reader.

#include "RecordTestSupport.h"

#include "record/RecordLookup.h"
#include "platform/core/VbRuntime.h"

#include <gtest/gtest.h>

using namespace recordtest;

namespace {


ColfieldPtr book()
{
    return makeRecord(kUsmarc, {{"000", "", "nam a"}, {"001", "", "ocm1"},
                                {"008", "", "1234567890123456789012345678901234567890"},
                                {"245", "10", "|aTitle|bSubtitle|cAuthor"}, {"246", "3 ", "|aOther"},
                                {"260", "  ", "|aPlace"}, {"650", " 0", "|aSubject"}});
}

} // namespace

TEST(RecordLookup, FieldPositions)
{
    const auto record = book();
    const auto repeated = makeRecord(kUsmarc, {{"000", "", "x"}, {"001", "", "1"}, {"035", "  ", "|a1"},
                                               {"035", "  ", "|a2"}, {"100", "1 ", "|aN"}});
    const auto noLeader = makeRecord(kUsmarc, {{"245", "10", "|aT"}, {"260", "  ", "|aP"}});
    const colfield empty;
    struct Case {
        const char* name;
        const colfield& record;
        const char* mode;
        const char* tag;
        int occurrence;
        const char* expected;
    };
    const Case cases[] = {
        {"exact tag", *record, "find", "260", 1, "6"},
        {"exact tag, second", *record, "find", "260", 2, "null"},
        {"block, first", *record, "", "260", 1, "4"},
        {"block, third", *record, "", "260", 3, "6"},
        {"block, beyond", *record, "", "260", 4, "null"},
        {"block, -1 is 1", *record, "", "245", -1, "4"},
        {"run of 035", *repeated, "find", "035", 2, "4"},
        {"run of 035, other mode", *repeated, "", "035", 2, "4"},
        {"run ends at 100", *repeated, "find", "035", 3, "null"},
        {"no field in front", *noLeader, "find", "260", 1, "2"},
        {"empty record", empty, "find", "245", 1, "null"},
        {"missing non-block tag", *record, "find", "020", 1, "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findMarcPos(c.record, c.mode, c.tag, kUsmarc, c.occurrence, "nothing", 1, true),
                  c.expected) << c.name;
    }
}

TEST(RecordLookup, SubfieldPositions)
{
    const auto record = book();
    struct Case { const char* code; int occurrence; const char* expected; };
    const Case cases[] = {
        {"|c", 1, "4,3"}, {"|c", -1, "4,3"}, {"|d", 1, "null"}, {"|d", -1, "null"}, {"|a", 2, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findMarcPos(*record, "find", "245", kUsmarc, 1, c.code, c.occurrence, true), c.expected)
            << c.code << c.occurrence;
    for (int occurrence : {-1, 0, 1, 2})
        EXPECT_EQ(findMarcPos(*record, "find", "001", kUsmarc, 1, "|a", occurrence, true), "null");
}

TEST(RecordLookup, Values)
{
    const auto record = book();
    auto value = [&](const char* tag, const char* code, const char* range) {
        return getMarcValue(*record, "find", false, tag, kUsmarc, 1, code, 1, range);
    };
    EXPECT_EQ(value("008", "nothing", "8-11"), "8901");
    EXPECT_EQ(value("008", "nothing", "8-"), "890123456789012345678901234567890");
    EXPECT_EQ(value("008", "nothing", "8"), value("008", "nothing", "8-"));
    EXPECT_EQ(value("008", "nothing", "39-45"), "90");
    EXPECT_EQ(value("008", "nothing", "41-41"), "");
    EXPECT_EQ(value("245", "|a", "nothing"), "Title");
    EXPECT_EQ(value("245", "nothing", "nothing"), "|aTitle|bSubtitle|cAuthor");
    EXPECT_EQ(value("245", "|x", "nothing"), "");

    auto errorOf = [&](const char* range) {
        try {
            value("008", "nothing", range);
        } catch (const vb::RuntimeError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf("a-3"), vb::TypeMismatch);
    EXPECT_EQ(errorOf("0"), vb::InvalidProcedureCall);
    EXPECT_EQ(errorOf("5-2"), vb::InvalidProcedureCall);
    EXPECT_EQ(errorOf("5-4"), 0);          // an empty range is no error
}

TEST(RecordLookup, IndicatorPriority)
{
    const auto record = makeRecord(kUsmarc, {{"700", "1 ", "|aFirst"}, {"700", "00", "|aSecond"},
                                             {"700", "  ", "|aThird"}});
    EXPECT_EQ(getSubfieldByIndicator(*record, "700", "|a"), "Second");

    const auto spaces = makeRecord(kUsmarc, {{"700", "00", "|a   |aUsable |a"}, {"700", "  ", "|aLater"}});
    EXPECT_EQ(getSubfieldByIndicator(*spaces, "700", "|a"), "Usable");
    EXPECT_EQ(getSubfieldByIndicator(*spaces, "710", "|a"), "");

    EXPECT_EQ(indicatorPriority("55"), 0);
    EXPECT_EQ(indicatorPriority("12"), 21);
    EXPECT_EQ(indicatorPriority(" 4"), 40);

    EXPECT_EQ(findSortedPos(3, 4, {0, 3, 3, 5}), 4);
    EXPECT_EQ(findSortedPos(9, 4, {0, 3, 3, 5}), 0);
    EXPECT_EQ(findSortedPos(0, 0, {}), 0);
}
