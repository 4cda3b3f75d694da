// The format family both windows take their rules from: the four names, the
// block rule that counts fields together, and the linking fields' delimiter.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/FormatFamily.h"

namespace {

// Three table-driven tests call the format helpers as plain functions of strings, with no settings
// or document behind them. Each table row holds the input of a call and the answers expected from
// it, and the text streamed after an expectation names the row that failed. The expectations do
// not stop the loop, so one wrong row does not hide the rows after it.
TEST(FormatFamily, FourNamesAndTheirFamilies)
{
    struct Case
    {
        const char* format;
        const char* family;
        bool authority;
        bool known;
    };
    const Case cases[] = {
        {"usmarc", "usmarc", false, true},    {"cnmarc", "cnmarc", false, true},
        {"gfusmarc", "usmarc", true, true},   {"gfcnmarc", "cnmarc", true, true},
        {"gfother", "gfother", false, false}, {"", "", false, false},
    };
    for (const Case& c : cases) {
        const editing::FormatFamily f = editing::formatfamily(QString::fromUtf8(c.format));
        EXPECT_EQ(f.family, QString::fromUtf8(c.family)) << c.format;
        EXPECT_EQ(f.authority, c.authority) << c.format;
        EXPECT_EQ(f.known, c.known) << c.format;
    }
}

TEST(FormatFamily, BlockRuleAndGroups)
{
    struct Case
    {
        const char* format;
        const char* tag;
        const char* other;
        bool byBlock;
        bool same;
    };
    // byBlock depends on format and tag alone, while same also compares tag with other. Under
    // usmarc, 100 and 110 fall in one counted block, but 020 and 022 are told apart by tag. Where
    // tags count singly, a tag is still in a group with itself: gfcnmarc 100 and 100, or two empty
    // tags.
    const Case cases[] = {
        {"usmarc", "100", "110", true, true},
        {"usmarc", "020", "022", false, false},
        {"gfusmarc", "700", "710", true, true},
        {"cnmarc", "100", "101", false, false}, // CNMARC counts 1XX by tag
        {"cnmarc", "200", "210", true, true},
        {"gfcnmarc", "200", "210", true, true},
        {"gfcnmarc", "100", "100", false, true},
        {"other", "700", "710", false, false}, // an unknown format counts by tag
        {"usmarc", "", "", false, true},
    };
    for (const Case& c : cases) {
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(editing::countsbyblock(format, QString::fromUtf8(c.tag)), c.byBlock) << c.format << ' ' << c.tag;
        EXPECT_EQ(editing::samegroup(format, QString::fromUtf8(c.tag), QString::fromUtf8(c.other)), c.same)
            << c.format << ' ' << c.tag << ' ' << c.other;
    }
}

TEST(FormatFamily, LinkingFieldDelimiter)
{
    struct Case
    {
        const char* format;
        const char* tag;
        const char* delimiter;
    };
    // The tag is looked at as closely as the format: cnmarc 604 gets "|1" but its neighbour 605
    // gets "|".
    const Case cases[] = {
        {"cnmarc", "410", "|1"},
        {"cnmarc", "461", "|1"},
        {"cnmarc", "604", "|1"},
        {"cnmarc", "605", "|"},
        {"usmarc", "410", "|"},
        {"gfusmarc", "604", "|"},
        // An authority record's 4XX is a see-from field, read and written with no field embedded.
        {"gfcnmarc", "461", "|"},
        {"gfcnmarc", "400", "|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editing::subfielddelimiter(QString::fromUtf8(c.format), QString::fromUtf8(c.tag)),
                  QString::fromUtf8(c.delimiter))
            << c.format << ' ' << c.tag;
}

} // namespace
