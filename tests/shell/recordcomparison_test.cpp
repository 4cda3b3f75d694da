// The local record viewer's comparison: pairing by occurrence of a tag, the
// difference marks, proofread-only fields placed by the insert search, the
// encoding names of the store, captions from the configuration, row heights,
// and rows whose versions are missing or broken.

#include "support/ShellTestEnvironment.h"

#include "record/Iso2709Writer.h"
#include "shell/RecordComparison.h"
#include "tests/record/RecordTestSupport.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ShellTestEnvironment;
using Mark = ComparisonRow::Mark;
using C = RecordComparison;
using namespace recordtest;

namespace {

// Builds small records in memory, writes them as ISO 2709 bytes, loads them as the edited and
// proofread versions of one row and reads back the comparison's grid. Row 0 of that grid is the
// header, fields follow from row 1, and an empty row closes the list, so an expected row number is
// the field's place counted from 1. The fixture gives each of its tests fresh settings and a fresh
// message recorder, which collects across the loads within a test.
QByteArray iso(std::initializer_list<FieldSpec> fields, const QString& charset = QStringLiteral("utf-8"))
{
    const QByteArray bytes = writeIso2709(charset, kUsmarc, *makeRecord(kUsmarc, fields));
    // EXPECT rather than ASSERT, since a fatal check cannot be used in a function that returns a
    // value.
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
}

// Both versions are labelled utf-8, so a test with other encodings has to overwrite language and
// checklan after this call. An empty checked array gives a row without a proofread version.
MarcRow row(const QByteArray& edited, const QByteArray& checked)
{
    MarcRow r;
    r.marctype = kUsmarc;
    r.editmarc = edited;
    r.language = QStringLiteral("utf-8");
    r.checkmarc = checked;
    r.checklan = QStringLiteral("utf-8");
    r.message = QStringLiteral("请核对 650");
    return r;
}

// Each list row as "tag|ind|content || tag|ind|content" for short comparisons.
QStringList sides(const RecordComparison& c)
{
    QStringList out;
    // Starts past the header, so entry i of the result is grid row i + 1: sides(c)[3] shows
    // c.row(4).
    for (int r = 1; r < c.rowCount(); ++r) {
        out << c.text(r, C::ColTag) + QLatin1Char('/') + c.text(r, C::ColIndicator) + QLatin1Char('/')
                   + c.text(r, C::ColContent) + QStringLiteral(" || ") + c.text(r, C::ColCheckTag)
                   + QLatin1Char('/') + c.text(r, C::ColCheckIndicator) + QLatin1Char('/')
                   + c.text(r, C::ColCheckContent);
    }
    return out;
}

class RecordComparisonTest : public ::testing::Test
{
protected:
    // The messages of earlier loads stay in env, so a check that nothing was shown has to come
    // before a load that reports something.
    RecordComparison load(const MarcRow& r)
    {
        RecordComparison c(env.settings(), env.messages());
        c.load(r);
        return c;
    }
    ShellTestEnvironment env;
};

const FieldSpec kLeader{"000", "", "nam aa "}; // UTF-8 records say "a" at leader/09
const FieldSpec k245{"245", "10", "|aTitle"};

TEST_F(RecordComparisonTest, PairsByOccurrenceAndMarksAMissingProofreadSide)
{
    // The first 650 of each side meet in row 3; the second edited 650 finds no second occurrence
    // and keeps row 4 with an empty proofread side.
    const RecordComparison c = load(row(iso({kLeader, k245, {"650", " 0", "|aA"}, {"650", " 0", "|aB"}}),
                                        iso({kLeader, k245, {"650", " 0", "|aA"}})));
    EXPECT_EQ(sides(c), (QStringList{QStringLiteral("000//nam aa  || 000//nam aa "),
                                     QStringLiteral("245/10/|aTitle || 245/10/|aTitle"),
                                     QStringLiteral("650/ 0/|aA || 650/ 0/|aA"),
                                     QStringLiteral("650/ 0/|aB || //"), QStringLiteral("// || //")}));
    const ComparisonRow& second = c.row(4);
    // Only the absent side is marked. The edited content stays unmarked, since there is nothing
    // for it to differ from.
    for (int col : {C::ColCheckTag, C::ColCheckIndicator, C::ColCheckContent})
        EXPECT_EQ(second.marks[col], Mark::Missing);
    EXPECT_EQ(second.marks[C::ColContent], Mark::None);
    EXPECT_EQ(c.countTagRows(QStringLiteral("650")), 2);
    EXPECT_EQ(c.memo(), QStringLiteral("请核对 650"));
}

TEST_F(RecordComparisonTest, ProofreadFieldsBeyondTheEditedCountAreListedAsProofreadOnly)
{
    const RecordComparison c = load(row(iso({kLeader, k245, {"650", " 0", "|aA"}}),
                                        iso({kLeader, k245, {"650", " 0", "|aA"}, {"650", " 0", "|aB"}})));
    // Header, leader, 245, the paired 650, the surplus proofread 650 and the closing empty row
    // make 6.
    ASSERT_EQ(c.rowCount(), 6);
    EXPECT_EQ(sides(c)[3], QStringLiteral("// || 650/ 0/|aB"));
    EXPECT_TRUE(c.row(4).proofreadOnly);
    for (int col : {C::ColTag, C::ColIndicator, C::ColContent})
        EXPECT_EQ(c.row(4).marks[col], Mark::Missing);
}

TEST_F(RecordComparisonTest, ProofreadOnlyTagsGoBeforeTheFirstHigherTagOrBeforeTheEmptyRow)
{
    const RecordComparison c = load(
        row(iso({kLeader, k245, {"650", " 0", "|aA"}, {"710", "2 ", "|aB"}}), iso({kLeader,
                                                                                   k245,
                                                                                   {"650", " 0", "|aA"},
                                                                                   {"700", "1 ", "|aX"},
                                                                                   {"700", "1 ", "|aY"},
                                                                                   {"710", "2 ", "|aB"},
                                                                                   {"999", "  ", "|aZ"}})));
    // The rows come out as 000, 245, 650, 700, 700, 710, 999 and the empty one: both 700s stand
    // before 710 in their own order, and 999, with no higher tag to precede, goes just before the
    // empty row.
    const QStringList s = sides(c);
    ASSERT_EQ(s.size(), 8);
    EXPECT_EQ(s[3], QStringLiteral("// || 700/1 /|aX"));
    EXPECT_EQ(s[4], QStringLiteral("// || 700/1 /|aY"));
    EXPECT_EQ(s[5], QStringLiteral("710/2 /|aB || 710/2 /|aB"));
    EXPECT_EQ(s[6], QStringLiteral("// || 999/  /|aZ"));
    EXPECT_EQ(s[7], QStringLiteral("// || //"));
    // Run after loading, the search gives row 4, the first 700, and not row 6, where 710 now
    // stands. 9999 sorts above the listed tags, so it gets the closing empty row.
    EXPECT_EQ(c.findTagInsertRow(QStringLiteral("700")), 4);
    EXPECT_EQ(c.findTagInsertRow(QStringLiteral("9999")), c.rowCount() - 1);
}

TEST_F(RecordComparisonTest, MarksFollowWhatDiffers)
{
    struct Case
    {
        FieldSpec edited;
        FieldSpec checked;
        Mark content;
        Mark indicator;
    };
    // Indicators count by position, so a 1 in the first place differs from a 1 in the second;
    // content is case-sensitive, so A differs from a. The third case shows that both marks can
    // stand together.
    const Case cases[] = {
        {{"650", "1 ", "|aA"}, {"650", " 1", "|aA"}, Mark::None, Mark::IndicatorsDiffer},
        {{"650", " 0", "|aA"}, {"650", " 0", "|aa"}, Mark::ContentDiffers, Mark::None},
        {{"650", " 0", "|aA"}, {"650", "10", "|aB"}, Mark::ContentDiffers, Mark::IndicatorsDiffer},
        {{"650", " 0", "|aA"}, {"650", " 0", "|aA"}, Mark::None, Mark::None},
    };
    for (const Case& k : cases) {
        const RecordComparison c = load(row(iso({kLeader, k.edited}), iso({kLeader, k.checked})));
        // Without a 245 the field under test is row 2, right after the leader.
        const ComparisonRow& r = c.row(2);
        EXPECT_EQ(r.marks[C::ColContent], k.content);
        EXPECT_EQ(r.marks[C::ColCheckContent], k.content);
        EXPECT_EQ(r.marks[C::ColIndicator], k.indicator);
        EXPECT_EQ(r.marks[C::ColCheckIndicator], k.indicator);
    }
}

TEST_F(RecordComparisonTest, StoredEncodingNamesAreMappedForTheReader)
{
    EXPECT_EQ(C::readerCharset(QStringLiteral("unicode")), QStringLiteral("ucs-2"));
    EXPECT_EQ(C::readerCharset(QStringLiteral("default")), QStringLiteral("GBK"));
    EXPECT_EQ(C::readerCharset(QStringLiteral("utf-8")), QStringLiteral("utf-8"));
    // The bytes are written under the reader's charset names and then labelled with the store's
    // names, so the texts come out right only if loading applies the mapping to each side.
    MarcRow r = row(iso({kLeader, {"245", "10", "|a题名"}}, QStringLiteral("ucs-2")),
                    iso({kLeader, {"245", "10", "|a题名"}}, QStringLiteral("GBK")));
    r.language = QStringLiteral("unicode");
    r.checklan = QStringLiteral("default");
    const RecordComparison c = load(r);
    EXPECT_EQ(c.text(2, C::ColContent), QStringLiteral("|a题名"));
    EXPECT_EQ(c.text(2, C::ColCheckContent), QStringLiteral("|a题名"));
    // Different bytes, same text: the comparison works on the decoded content.
    EXPECT_EQ(c.row(2).marks[C::ColContent], Mark::None);
    EXPECT_TRUE(env.messages().shown.isEmpty());
}

TEST_F(RecordComparisonTest, CaptionsComeFromTheConfiguration)
{
    const QString reg = env.root() + QStringLiteral("config.reg");
    QFile file(reg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The caption is filed under the record type and the tag. Its escaped bytes are UTF-8 and must
    // come back as 题名.
    file.write("Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\myapp\\configuration\\usmarc\\245]\r\n"
               "\"caption\"=\"\xE9\xA2\x98\xE5\x90\x8D\"\r\n");
    file.close();
    ASSERT_TRUE(env.settings().importRegFile(reg));
    const RecordComparison c = load(row(iso({kLeader, k245, {"650", " 0", "|aA"}}), {}));
    EXPECT_EQ(c.text(2, C::ColCaption), QStringLiteral("题名"));
    EXPECT_EQ(c.text(3, C::ColCaption), QString());
}

TEST_F(RecordComparisonTest, MissingAndBrokenVersions)
{
    const QByteArray good = iso({kLeader, k245});
    // No proofread version: every edited field has an empty, red proofread side.
    RecordComparison none = load(row(good, {}));
    EXPECT_EQ(none.row(2).marks[C::ColCheckTag], Mark::Missing);
    EXPECT_TRUE(env.messages().shown.isEmpty());
    // A cut record: the message, and the fields read so far.
    RecordComparison broken = load(row(good, good.left(good.size() - 8)));
    EXPECT_TRUE(env.messages().texts().contains(QStringLiteral("marc记录出错")));
    // The leader stands at the front of the bytes, so cutting 8 from the end leaves it readable.
    EXPECT_EQ(broken.text(1, C::ColCheckTag), QStringLiteral("000"));
    // Nothing readable on the edited side: the proofread fields are listed
    // after the header, the leader first.
    RecordComparison garbage = load(row(QByteArray("not a record"), good));
    // Header, leader, 245 and the empty row; the unreadable edited side adds none.
    ASSERT_EQ(garbage.rowCount(), 4);
    EXPECT_EQ(sides(garbage).first(), QStringLiteral("// || 000//nam aa "));
    EXPECT_EQ(garbage.text(0, C::ColTag), QStringLiteral("字段"));
}

// A full line of 18 keeps 300, and one character more gives 560, whichever side it is on. Ten full
// lines give 3080; at 181 characters the height is 3000.
TEST(RecordComparisonHeights, GrowWithTheLongerContent)
{
    // 18 characters a line in a content column.
    EXPECT_EQ(C::rowHeight(QString(18, QLatin1Char('x')), {}), 300);
    EXPECT_EQ(C::rowHeight({}, QString(19, QLatin1Char('x'))), 560);
    EXPECT_EQ(C::rowHeight(QString(180, QLatin1Char('x')), {}), 3080);
    EXPECT_EQ(C::rowHeight(QString(181, QLatin1Char('x')), {}), 3000);
}

} // namespace
