// Record lookups: field and subfield positions in both modes, occurrences,
// values with ranges, and the indicator-priority reader.

#include "RecordTestSupport.h"

#include "record/Iso2709Reader.h"
#include "record/RecordLookup.h"
#include "record/RecordTagIndex.h"
#include "platform/core/VbRuntime.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtest;

namespace {

// A position as the tables write it: "null", the field, or "field,subfield".
std::string where(const MarcPosition& p)
{
    // A miss becomes text too, so a table can expect it in the same column as a hit.
    if (!p.found())
        return "null";
    // In the 245 of book(), the third subfield prints as "4,3" and the field alone as "4".
    return std::to_string(p.field) + (p.atSubfield() ? "," + std::to_string(p.subfield) : std::string());
}

// The text is wrapped in std::string because == on two char pointers would compare addresses. Any
// word other than "find" means block mode; the tables write it as "".
TagMatch matchOf(const char* mode)
{
    return std::string(mode) == "find" ? TagMatch::Exact : TagMatch::Block;
}

// The expected positions below count these fields from 1: 000 is 1, 008 is 3, 245 is 4, 246 is 5,
// 260 is 6 and 650 is 7. Adding or moving a field shifts them. The 008 repeats the digits 1 to 9
// and 0 over 40 characters, so the character at position n is the last digit of n, which makes the
// range results easy to check.
ColfieldPtr book()
{
    return makeRecord(kUsmarc, {{"000", "", "nam a"},
                                {"001", "", "ocm1"},
                                {"008", "", "1234567890123456789012345678901234567890"},
                                {"245", "10", "|aTitle|bSubtitle|cAuthor"},
                                {"246", "3 ", "|aOther"},
                                {"260", "  ", "|aPlace"},
                                {"650", " 0", "|aSubject"}});
}

} // namespace

// Exact mode counts fields with the very tag, block mode counts fields sharing its first digit.
// For "260" in book(), exact finds one field, at 6, while block finds 245, 246 and 260 at 4, 5 and
// 6 and has no fourth, since 650 lies outside the block.
TEST(RecordLookup, FieldPositions)
{
    const auto record = book();
    // The two 035 fields stand at 3 and 4, so the second occurrence is 4 and a third must not run
    // on into the 100.
    const auto repeated = makeRecord(
        kUsmarc,
        {{"000", "", "x"}, {"001", "", "1"}, {"035", "  ", "|a1"}, {"035", "  ", "|a2"}, {"100", "1 ", "|aN"}});
    // Without leader and control fields the 245 is at 1 and the 260 at 2, so a lookup may not
    // count on anything standing before the data fields.
    const auto noLeader = makeRecord(kUsmarc, {{"245", "10", "|aT"}, {"260", "  ", "|aP"}});
    const colfield empty;
    struct Case
    {
        const char* name;
        // Held by reference, so the records must be declared before the table and outlive it.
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
        // "nothing" as the subfield code asks for the field alone, which is why the expected texts
        // carry no subfield number.
        EXPECT_EQ(where(findMarcPos(c.record, matchOf(c.mode), c.tag, kUsmarc, c.occurrence, "nothing", 1, true)),
                  c.expected)
            << c.name;
    }
}

// A subfield that is missing makes the whole position not found; the lookup does not fall back to
// the field's own position. Occurrence -1 gives the same answer as 1.
TEST(RecordLookup, SubfieldPositions)
{
    const auto record = book();
    struct Case
    {
        const char* code;
        int occurrence;
        const char* expected;
    };
    const Case cases[] = {
        {"|c", 1, "4,3"}, {"|c", -1, "4,3"}, {"|d", 1, "null"}, {"|d", -1, "null"}, {"|a", 2, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(where(findMarcPos(*record, TagMatch::Exact, "245", kUsmarc, 1, c.code, c.occurrence, true)),
                  c.expected)
            << c.code << c.occurrence;
    // The 001 is a control field without subfields, so asking for one finds nothing, whatever the
    // occurrence.
    for (int occurrence : {-1, 0, 1, 2})
        EXPECT_EQ(where(findMarcPos(*record, TagMatch::Exact, "001", kUsmarc, 1, "|a", occurrence, true)), "null");
}

TEST(RecordLookup, Values)
{
    const auto record = book();
    // Designated initializers must follow the order in which the request's members are declared.
    // Members not named here keep their defaults.
    auto value = [&](const char* tag, const char* code, const char* range) {
        return getMarcValue(*record, {.tag = tag, .format = kUsmarc, .subfieldCode = code, .range = range});
    };
    // Ranges count characters from 1 and include both ends: positions 8, 9, 10 and 11 hold 8, 9, 0
    // and 1. A missing end, with or without the dash, means up to the end of the field.
    EXPECT_EQ(value("008", "nothing", "8-11"), "8901");
    EXPECT_EQ(value("008", "nothing", "8-"), "890123456789012345678901234567890");
    EXPECT_EQ(value("008", "nothing", "8"), value("008", "nothing", "8-"));
    // An end past the data is cut back to it: of 39 to 45 only positions 39 and 40 exist. A start
    // past the data, as in 41-41, gives an empty text and no error.
    EXPECT_EQ(value("008", "nothing", "39-45"), "90");
    EXPECT_EQ(value("008", "nothing", "41-41"), "");
    EXPECT_EQ(value("245", "|a", "nothing"), "Title");
    // With neither code nor range the whole content comes back, delimiters included, whereas a
    // single subfield comes without its code.
    EXPECT_EQ(value("245", "nothing", "nothing"), "|aTitle|bSubtitle|cAuthor");
    EXPECT_EQ(value("245", "|x", "nothing"), "");

    // Gives the number of the error raised, or 0 when the call returns. Both returns must have the
    // same type for the lambda's return type to be deduced.
    auto errorOf = [&](const char* range) {
        try {
            value("008", "nothing", range);
        } catch (const vb::RuntimeError& e) {
            return e.number();
        }
        return 0;
    };
    // Letters where a number belongs are a type mismatch. A start below 1 or a negative length is
    // an invalid call: 5-2 has length 2 - 5 + 1 = -2, while 5-4 has length 0 and passes.
    EXPECT_EQ(errorOf("a-3"), vb::TypeMismatch);
    EXPECT_EQ(errorOf("0"), vb::InvalidProcedureCall);
    EXPECT_EQ(errorOf("5-2"), vb::InvalidProcedureCall);
    EXPECT_EQ(errorOf("5-4"), 0); // an empty range is no error
}

TEST(RecordLookup, IndicatorPriority)
{
    const auto record = makeRecord(
        kUsmarc, {{"700", "1 ", "|aFirst"}, {"700", "00", "|aSecond"}, {"700", "  ", "|aThird"}});
    // The indicators decide, not the order in the record: the 700 with "00" is second, yet wins
    // over "1 " and over two blanks.
    EXPECT_EQ(getSubfieldByIndicator(*record, "700", "|a"), "Second");

    // Within the chosen field a subfield of blanks is passed over, and the value found loses its
    // trailing blank. The later 700 is not needed, and a tag the record lacks gives an empty text.
    const auto spaces = makeRecord(kUsmarc, {{"700", "00", "|a   |aUsable |a"}, {"700", "  ", "|aLater"}});
    EXPECT_EQ(getSubfieldByIndicator(*spaces, "700", "|a"), "Usable");
    EXPECT_EQ(getSubfieldByIndicator(*spaces, "710", "|a"), "");

    EXPECT_EQ(indicatorPriority("55"), 0);
    // In 21 the second indicator supplies the tens and the first the units. A blank first
    // indicator adds nothing, so " 4" gives 40.
    EXPECT_EQ(indicatorPriority("12"), 21);
    EXPECT_EQ(indicatorPriority(" 4"), 40);

    // The result is the position, counted from 1, of the first value greater than the one sought:
    // for 3 that is the 5 at position 4, behind both equal values. 0 means that no value is
    // greater, as with 9 or an empty list.
    EXPECT_EQ(findSortedPos(3, 4, {0, 3, 3, 5}), 4);
    EXPECT_EQ(findSortedPos(9, 4, {0, 3, 3, 5}), 0);
    EXPECT_EQ(findSortedPos(0, 0, {}), 0);
}

// The first subfield's data read in place is what the split gives: for every
// field of real records as read (subfields waiting in the content), embedded
// fields and control fields included, and for the same fields once split.
TEST(RecordLookup, FirstSubfieldTextIsTheSplitsFirst)
{
    const struct
    {
        const char* file;
        const char* format;
    } files[] = {{"sample-utf8.mrc", "usmarc"}, {"chinese-utf8.mrc", "cnmarc"}};
    for (const auto& f : files) {
        const QByteArray file = readFileBytes(QStringLiteral(RECORD_TEST_DATA "/") + f.file);
        // An empty file would yield no records, and the loops below would then pass without
        // checking anything.
        ASSERT_FALSE(file.isEmpty()) << f.file;
        for (const QByteArray& bytes : splitRecords(file)) {
            // The same bytes are read twice because calling subfields() splits a field. The fields
            // of "waiting" must not be asked for their subfields, or the unsplit case would no
            // longer be tested.
            const auto waiting = readIso2709("utf-8", f.format, true, bytes);
            const auto split = readIso2709("utf-8", f.format, true, bytes);
            for (int i = 1; i <= split->count(); ++i) {
                // May be null or empty for a field without subfields; the expected text is then
                // empty.
                const ColsubfieldPtr subs = split->Item(i)->subfields();
                const QString expected = subs && subs->count() > 0 ? subs->Item(1)->subcontent : QString();
                EXPECT_EQ(firstSubfieldText(*waiting->Item(i)), expected)
                    << f.file << " " << split->Item(i)->id().toStdString();
                EXPECT_EQ(firstSubfieldText(*split->Item(i)), expected)
                    << f.file << " " << split->Item(i)->id().toStdString();
            }
        }
    }
}

// The index answers every lookup as findFieldIndex does: records in tag order
// in both formats, a record whose fields were put out of order, one holding a
// tag that is no three digits, and the empty record; every tag, the
// occurrences that count specially (-1, 0, below 0) and both modes.
TEST(RecordLookup, TagIndexAnswersAsTheLookup)
{
    const auto usmarc = makeRecord(kUsmarc, {{"000", "", "nam a"},
                                             {"001", "", "1"},
                                             {"008", "", "x"},
                                             {"020", "  ", "|a1"},
                                             {"020", "  ", "|a2"},
                                             {"100", "1 ", "|aN"},
                                             {"245", "10", "|aT"},
                                             {"246", "3 ", "|aO"},
                                             {"650", " 0", "|aS"},
                                             {"650", " 0", "|aS2"},
                                             {"700", "1 ", "|aA"},
                                             {"999", "  ", "|aZ"}});
    const auto cnmarc = makeRecord(kCnmarc, {{"000", "", "nam0"},
                                             {"001", "", "1"},
                                             {"010", "  ", "|a1"},
                                             {"100", "  ", "|a2"},
                                             {"101", "0 ", "|achi"},
                                             {"200", "1 ", "|aT"},
                                             {"215", "  ", "|a1"},
                                             {"205", "  ", "|aE"},
                                             {"606", "0 ", "|aS"},
                                             {"690", "  ", "|aC"},
                                             {"701", " 0", "|aA"},
                                             {"801", " 0", "|aCN"}});
    auto unordered = std::make_shared<colfield>();
    // The two 245 fields are kept apart by 650 and 020, so an index that assumes equal tags stand
    // side by side would give other answers than the lookup.
    for (const char* tag : {"245", "001", "650", "020", "245", "100"})
        unordered->append_field(std::make_shared<field>(QString::fromLatin1(tag), QStringLiteral("  "), nullptr));
    auto oddTag = makeRecord(kUsmarc, {{"000", "", "x"}, {"245", "10", "|aT"}});
    oddTag->append_field(std::make_shared<field>(QStringLiteral("24"), QStringLiteral("  "), nullptr));
    const colfield empty;

    const std::pair<const char*, const colfield*> records[] = {{"MARC 21", usmarc.get()},
                                                               {"CNMARC", cnmarc.get()},
                                                               {"out of order", unordered.get()},
                                                               {"two-digit tag", oddTag.get()},
                                                               {"empty", &empty}};
    // "other" stands for a format that is neither of the two known ones.
    const QString formats[] = {kUsmarc, kCnmarc, QStringLiteral("other")};
    const std::pair<const char*, TagMatch> modes[] = {{"exact", TagMatch::Exact}, {"block", TagMatch::Block}};
    QStringList tags;
    for (int t = 0; t < 1000; ++t)
        tags << QString::number(t).rightJustified(3, QLatin1Char('0'));
    // Lengths other than three: "24" is a tag one of the records holds, "2450" extends a tag that
    // several hold.
    tags << QStringLiteral("24") << QStringLiteral("2450");
    for (const auto& [name, record] : records) {
        // Built after the record is complete; no field is added from here on.
        const RecordTagIndex index(*record);
        for (const QString& format : formats) {
            for (const auto& [modeName, mode] : modes) {
                for (const QString& tag : tags) {
                    for (int occurrence : {-2, -1, 0, 1, 2, 3}) {
                        // An ASSERT, since one fault in the index could otherwise print a failure
                        // for thousands of the combinations.
                        ASSERT_EQ(index.findFieldIndex(tag, format, occurrence, true, mode),
                                  findFieldIndex(*record, tag, format, occurrence, true, mode))
                            << name << ", " << qPrintable(format) << ", " << modeName << ", tag "
                            << qPrintable(tag) << ", occurrence " << occurrence;
                    }
                }
            }
        }
    }
}
