// The one control-field rule: the leader and 001 to 009 take no indicators
// and keep their blanks; CNMARC's coded fields and MARC 21 008 keep typed blanks.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/ControlField.h"

namespace {

// Puts five questions to each format and tag pair in one table. Only keepstypedblanks is given the
// format; the other four answer from the tag alone. The leader counts as a control field but holds
// no control data, so 000 is the one row where those two columns differ.
TEST(ControlField, TagsAndBlanks)
{
    struct Case
    {
        const char* format;
        const char* tag;
        bool leader;
        bool control;
        bool data;
        bool blanks;
    };
    // Tag 100 keeps typed blanks under cnmarc but not under usmarc. The tags 00 and 0012 begin
    // like control fields, yet with two and four characters they are none.
    const Case cases[] = {
        {"usmarc", "000", true, true, false, true},    {"usmarc", "001", false, true, true, true},
        {"usmarc", "008", false, true, true, true},    {"cnmarc", "005", false, true, true, true},
        {"usmarc", "010", false, false, false, false}, {"usmarc", "100", false, false, false, false},
        {"cnmarc", "100", false, false, false, true},  {"gfcnmarc", "105", false, false, false, true},
        {"cnmarc", "110", false, false, false, true},  {"cnmarc", "200", false, false, false, false},
        {"usmarc", "00", false, false, false, false},  {"usmarc", "0012", false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString tag = QString::fromUtf8(c.tag);
        EXPECT_EQ(editing::isleader(tag), c.leader) << c.tag;
        EXPECT_EQ(editing::iscontrolfield(tag), c.control) << c.tag;
        EXPECT_EQ(editing::takesindicators(tag), !c.control) << c.tag;
        EXPECT_EQ(editing::iscontroldata(tag), c.data) << c.tag;
        EXPECT_EQ(editing::keepstypedblanks(QString::fromUtf8(c.format), tag), c.blanks)
            << c.format << ' ' << c.tag;
    }
}

} // namespace
