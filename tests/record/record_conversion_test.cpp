// Re-encoding between character sets with the leader/09 rule, and the 920
// rule with the values of its two settings.

#include "RecordTestSupport.h"

#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/RecordConversion.h"

#include <gtest/gtest.h>

using namespace recordtest;

namespace {


// Four 920 fields behind three ordinary ones. "|a30003" has five digits where the other codes have
// six, and "|b100001" holds a six-digit code in another subfield, so the two show which 920s the
// rule leaves alone even when it is on.
ColfieldPtr holdings()
{
    return makeRecord(kUsmarc, {{"000", "", "nam  a "},
                                {"001", "", "1"},
                                {"245", "10", "|aT"},
                                {"920", "  ", "|a100001"},
                                {"920", "  ", "|a200002"},
                                {"920", "  ", "|a30003"},
                                {"920", "  ", "|b100001"}});
}

// Item counts from 1. The contents come out in record order, so comparing the list also checks
// that the fields left over have kept their order.
QStringList codes(const colfield& record)
{
    QStringList out;
    for (int i = 1; i <= record.count(); ++i) {
        if (record.Item(i)->id() == "920")
            out << record.Item(i)->content();
    }
    return out;
}

} // namespace

TEST(Rule920, KeepsOwnAndUnlikeCodes)
{
    struct Case
    {
        const char* name;
        // The setting is passed as text. The cases below pin that "True" switches the rule on,
        // while "true" and the empty string leave every 920 in place.
        const char* del920;
        const char* own;
        QStringList kept;
    };
    // With the own code "100001" just "|a200002" goes; with an empty own code "|a100001" goes as
    // well, because nothing then marks it as the library's own.
    const Case cases[] = {
        {"own code kept", "True", "100001", {"|a100001", "|a30003", "|b100001"}},
        {"no own code", "True", "", {"|a30003", "|b100001"}},
        {"lower-case true is off", "true", "100001", {"|a100001", "|a200002", "|a30003", "|b100001"}},
        {"empty is off", "", "", {"|a100001", "|a200002", "|a30003", "|b100001"}},
    };
    for (const Case& c : cases) {
        // dropForeign920 changes the record it is given, so each case starts from a new one; a
        // shared record would already have lost its fields.
        auto record = holdings();
        dropForeign920(*record, kUsmarc, c.del920, c.own);
        EXPECT_EQ(codes(*record), c.kept) << c.name;
        // The 920s stand behind these three tags, so the first three entries must be the same
        // whether the rule was on or off.
        EXPECT_EQ(tags(*record).mid(0, 3).join(' '), "000 001 245") << c.name;
    }
}

TEST(Rule920, FieldsApartLoseOnlyThe920s)
{
    auto record = makeRecord(kCnmarc, {{"000", "", "nam0 2 "}, {"001", "", "1"}, {"920", "  ", "|a200002"}});
    record->append("905", "  ", "|aSHELF", kCnmarc, "nothing"); // 9XX block, behind the 920
    record->append("920", "  ", "|a300003", kCnmarc, "nothing");
    // The removal is tried on two 920s with another field between them. Without that order the
    // test would pass without proving anything, hence the ASSERT before the rule is applied.
    ASSERT_EQ(tags(*record).join(' '), "000 001 920 905 920");
    // Taking out the first 920 moves 905 from place 3 to 3's neighbour's old position and the
    // second 920 from 5 to 4, so a loop that removes while counting must not step over it.
    dropForeign920(*record, kCnmarc, "True", "100001");
    EXPECT_EQ(tags(*record).join(' '), "000 001 905");
}

TEST(Rule920, AppliedByTheConversion)
{
    const QByteArray bytes = writeIso2709("utf-8", kUsmarc, *holdings());
    // Source and target set are the same, so the 920 rule is what changes the fields. The own code
    // is "200002" here, which makes "|a100001" the one to go.
    const QByteArray out = convertRecord(kUsmarc, "utf-8", "utf-8", bytes, "True", "200002");
    EXPECT_EQ(codes(*readIso2709("utf-8", kUsmarc, false, out)), (QStringList{"|a200002", "|a30003", "|b100001"}));
}

TEST(ConvertRecord, Leader09FollowsTheTarget)
{
    // Whatever the source said, the target's set decides: Unicode "a", a code page blank.
    for (const char* leader : {"nam  a ", "nam aa "}) {
        // The leader field holds leader/05-09 and then 17-18, so index 4 is leader/09: blank in
        // "nam  a ", "a" in "nam aa ".
        const auto record = makeRecord(kUsmarc, {{"000", "", leader}, {"245", "10", "|aTitle"}});
        const QByteArray source = writeIso2709("ucs-2", kUsmarc, *record);
        struct Case
        {
            const char* target;
            char leader09;
        };
        for (const Case& c : {Case{"utf-8", 'a'}, Case{"ucs-2", 'a'}, Case{"unicode", 'a'}, Case{"GBK", ' '},
                              Case{"default", ' '}, Case{"2052", ' '}, Case{"gbk", ' '}}) {
            const QByteArray out = convertRecord(kUsmarc, "ucs-2", c.target, source, "", "");
            const auto back = readIso2709(c.target, kUsmarc, false, out);
            // Item(2) is read below, so a conversion that gave nothing must end the test here.
            ASSERT_GE(back->count(), 2) << c.target;
            EXPECT_EQ(back->Item(1)->content().at(4), QLatin1Char(c.leader09)) << c.target << leader;
            EXPECT_EQ(back->Item(2)->content(), "|aTitle") << c.target;
        }
    }
    // The CNMARC counterpart: the target is UTF-8, yet leader/09 stays blank as the record held
    // it, and the Chinese title survives the change of set.
    const auto cn = makeRecord(kCnmarc, {{"000", "", "nam0 2 "}, {"200", "1 ", "|a书名"}});
    const QByteArray cnOut = convertRecord(kCnmarc, "GBK", "utf-8", writeIso2709("GBK", kCnmarc, *cn), "", "");
    EXPECT_EQ(cnOut.at(9), ' ');
    EXPECT_EQ(readIso2709("utf-8", kCnmarc, false, cnOut)->Item(2)->content(), "|a书名");
}

TEST(ConvertRecord, Marc8RecordsBecomeUtf8)
{
    // Leader 24, one directory entry 12 and its terminator 1 give the base address 37; the field
    // has 7 bytes. The literal is split behind the hex escapes because "\xe2e" would be read as
    // one escape.
    QByteArray marc8 = "00000nam  2200037   4500245000700000\x1e"
                       "10\x1f"
                       "a\xe2"
                       "e\x1e\x1d";
    // The length is filled in once the array is complete: 37 + 7 + 1 for the record terminator is
    // 45, written "00045".
    marc8.replace(0, 5, QByteArray::number(marc8.size()).rightJustified(5, '0'));
    // Both names say utf-8, but a MARC 21 record with a blank leader/09 is read as MARC-8, so the
    // bytes change all the same.
    const QByteArray out = convertRecord(kUsmarc, "utf-8", "utf-8", marc8, "", "");
    EXPECT_EQ(out.at(9), 'a');
    // MARC-8 puts the accent in front of its letter: E2 65 is acute and "e", which becomes U+00E9,
    // in UTF-8 C3 A9.
    EXPECT_TRUE(out.contains("\x1f"
                             "a\xc3\xa9\x1e"));
}

TEST(ConvertRecord, DamagedInputIsReported)
{
    // One status carries both halves of the conversion. "garbage" has 7 bytes, fewer than the 24
    // of a leader, so the read part names that and the write part has its own error number.
    RecordConversionStatus status;
    EXPECT_TRUE(convertRecord(kUsmarc, "utf-8", "GBK", "garbage", "", "", &status).isEmpty());
    // The reader finds the damage, then the writer cannot write the empty record.
    EXPECT_EQ(status.read.failure, Iso2709Problem::TooShortForLeader);
    EXPECT_NE(status.writeError, 0);
}
