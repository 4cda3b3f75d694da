// The field keys that tell whether an edit changed what identifies a record:
// the tag tables of each format (the Russian union database's own), the
// subfields each set counts, punctuation and blanks, and keys compared as
// sets; on the MARC 21 sample records and a CNMARC record too.

#include "submit/FieldKeys.h"

#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "record/MarcLineReader.h"
#include "ValidationTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using submit::collectfieldkeys;
using submit::collectkeys;
using validationtest::makeRecord;

namespace {

// Each case builds two records from field lines and asks collectfieldkeys whether their keys
// differ. A line is the tag, a blank, two indicators and the content, so "245 10|aA" is field 245
// with indicators 1 and 0 and $a "A"; a control field such as "001 a" has its value straight after
// the blank. In the 461 cases $1 embeds a whole field: "|12001 |a" opens field 200 with indicators
// "1" and blank.
TEST(FieldKeys, ChangedOrNot)
{
    const struct
    {
        const char* name;
        const char* format;
        // Chooses the tag table within a format: the same change of field 210 counts in group 1
        // and not in group 3. The cnmarc cases pass 0.
        int group;
        QStringList baseline;
        QStringList current;
        // True when the two records must give different keys. Many pairs differ only in a field or
        // subfield that is not counted, such as 020 $q or the 200 $f of CNMARC, and expect false.
        bool changed;
    } cases[] = {
        {"no key fields", "usmarc", 1, {"001 a", "500   |aX"}, {"001 b", "500   |aY"}, false},
        {"third format", "zvqmarc", 0, {"245 10|aA"}, {"245 10|aB"}, false},
        {"reordered and repeated",
         "usmarc",
         1,
         {"245 10|aA", "650  0|aX", "650  0|aY"},
         {"245 10|aA", "650  0|aY", "650  0|aX", "650  0|aX"},
         false},
        // ISBD punctuation: "History :" and "China /" clean to two words with one blank.
        {"ISBD punctuation", "usmarc", 1, {"245 10|aHistory :|bChina /"}, {"245 10|aHistory|bChina"}, true},
        {"ISBD punctuation kept",
         "usmarc",
         1,
         {"245 10|aHistory :|bChina /"},
         {"245 10|aHistory : |b China"},
         false},
        {"CNMARC blanks", "cnmarc", 0, {"200 1 |aHistory of China"}, {"200 1 |aHistoryof China"}, false},
        {"ISBN hyphens", "usmarc", 1, {"020   |a978-7-111-11111-3"}, {"020   |a9787111111113"}, false},
        {"020 $a/$z order", "usmarc", 1, {"020   |aA1|zB2"}, {"020   |zB2|aA1"}, true},
        {"020 $q does not count", "usmarc", 1, {"020   |aA1|q(pbk.)"}, {"020   |aA1|q(hbk.)"}, false},
        {"title case", "usmarc", 1, {"245 10|aHistory"}, {"245 10|ahistory"}, true},
        {"name case", "usmarc", 1, {"100 1 |aSmith"}, {"100 1 |aSMITH"}, true},
        {"CNMARC 200 $f", "cnmarc", 0, {"200 1 |a书名|f作者"}, {"200 1 |a书名|f别人"}, false},
        {"CNMARC 200 $A", "cnmarc", 0, {"200 1 |a书名|AShu ming"}, {"200 1 |a书名|AShuming x"}, false},
        {"CNMARC 200 $e", "cnmarc", 0, {"200 1 |a书名|e上册"}, {"200 1 |a书名|e下册"}, true},
        {"CNMARC 225 $f", "cnmarc", 0, {"225 2 |a丛书|f编者"}, {"225 2 |a丛书|f别人"}, false},
        {"CNMARC 5XX $z", "cnmarc", 0, {"510 1 |a并列题名|zeng"}, {"510 1 |a并列题名|zchi"}, false},
        {"CNMARC 5XX $2", "cnmarc", 0, {"517 1 |a其他题名|2x"}, {"517 1 |a其他题名|2y"}, false},
        {"CNMARC 461 embedded 200", "cnmarc", 0, {"461  0|12001 |a丛书甲"}, {"461  0|12001 |a丛书乙"}, true},
        {"CNMARC 461 embedded 200 $f",
         "cnmarc",
         0,
         {"461  0|12001 |a丛书|f甲"},
         {"461  0|12001 |a丛书|f乙"},
         false},
        {"CNMARC 461 embedded 001", "cnmarc", 0, {"461  0|1001123"}, {"461  0|1001456"}, false},
        {"CNMARC names lose blanks", "cnmarc", 0, {"701  0|a张 三"}, {"701  0|a张三"}, false},
        {"CNMARC classification", "cnmarc", 0, {"690   |aI247"}, {"690   |aI246"}, true},
        {"Western 210", "usmarc", 1, {"210 0 |aA"}, {"210 0 |aB"}, true},
        {"Russian 210", "usmarc", 3, {"210 0 |aA"}, {"210 0 |aB"}, false},
        {"Russian 222", "usmarc", 3, {"222  0|aA"}, {"222  0|aB"}, false},
        {"Russian 720", "usmarc", 3, {"720   |aA"}, {"720   |aB"}, false},
        {"Russian 096", "usmarc", 3, {"096   |aA"}, {"096   |aB"}, false},
        {"Russian 030", "usmarc", 3, {"030   |aA"}, {"030   |aB"}, false},
        {"Russian 245", "usmarc", 3, {"245 10|aA"}, {"245 10|aB"}, true},
        {"subject $x", "usmarc", 1, {"650  0|aX|xY"}, {"650  0|aX|xZ"}, false},
        {"classification $a", "usmarc", 1, {"093   |aA1"}, {"093   |aA2"}, true},
        {"title added", "usmarc", 1, {"001 a"}, {"001 a", "245 10|aNew"}, true},
        {"title removed", "usmarc", 1, {"245 10|aOld"}, {"001 a"}, true},
    };
    // EXPECT lets the remaining cases run after a failure, and the case name in the message tells
    // which row of the table it was.
    for (const auto& c : cases) {
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(collectfieldkeys(*makeRecord(format, c.baseline), *makeRecord(format, c.current), format,
                                   c.group),
                  c.changed)
            << c.name;
    }
}

// The first argument is the index of the last entry in use, not a count, and the result is true
// when the text is absent from the entries up to it.
TEST(FieldKeys, NotInList)
{
    const QStringList list{QStringLiteral("a"), QStringLiteral("b")};
    // -1 means that no entry is in use, so even "a", which stands at index 0, is reported as not
    // in the list.
    EXPECT_TRUE(submit::notinlist(-1, QStringLiteral("a"), list));
    EXPECT_FALSE(submit::notinlist(0, QStringLiteral("a"), list));
    EXPECT_TRUE(submit::notinlist(0, QStringLiteral("b"), list)); // only entries 0 to last
    EXPECT_FALSE(submit::notinlist(1, QStringLiteral("b"), list));
    EXPECT_TRUE(submit::notinlist(1, QStringLiteral("c"), list));
}

// Records with more keys than the old fixed lists held (101 a set, 51
// standard numbers): a change among the later ones still counts.
TEST(FieldKeys, NoLimitOnTheNumberOfKeys)
{
    QStringList baseline, current;
    for (int i = 1; i <= 150; ++i) {
        baseline << QStringLiteral("650  0|aSubject %1").arg(i);
        // The two records differ in one subject only, the 140th, which becomes "Subject 999". A
        // collection that stopped at 101 keys would find them equal.
        current << QStringLiteral("650  0|aSubject %1").arg(i == 140 ? 999 : i);
    }
    for (int i = 1; i <= 80; ++i) {
        // The number is padded with zeros to nine digits after the 7, so i = 1 gives 7000000001.
        // Each of the 80 values is distinct, which the count of standard keys below needs.
        baseline << QStringLiteral("020   |a7%1").arg(i, 9, 10, QLatin1Char('0'));
        current << QStringLiteral("020   |a7%1").arg(i, 9, 10, QLatin1Char('0'));
    }
    const auto before = makeRecord(QStringLiteral("usmarc"), baseline);
    // The full counts show that no key was dropped, before the comparison is tried on the same
    // record.
    EXPECT_EQ(collectkeys(*before, QStringLiteral("usmarc"), 1).subject.size(), 150);
    EXPECT_EQ(collectkeys(*before, QStringLiteral("usmarc"), 1).standard.size(), 80);
    EXPECT_TRUE(
        collectfieldkeys(*before, *makeRecord(QStringLiteral("usmarc"), current), QStringLiteral("usmarc"), 1));
    // Turns the difference round: an 81st standard number is added and the changed subject is put
    // back, so the 020 field alone must make the records differ. Appending first does not disturb
    // the index used next, since the new line goes to the end.
    current.append(QStringLiteral("020   |a7999999999"));
    // The loop started at 1, so subject 140 stands at index 139.
    current.replace(139, QStringLiteral("650  0|aSubject 140"));
    EXPECT_TRUE(
        collectfieldkeys(*before, *makeRecord(QStringLiteral("usmarc"), current), QStringLiteral("usmarc"), 1));
}

// Reads the sample file record by record as MARC 21 in UTF-8. When the file can't be opened the
// list is empty, which the caller's check of the size turns into a failure.
QList<ColfieldPtr> sampleRecords()
{
    QList<ColfieldPtr> records;
    Iso2709FileReader reader(QStringLiteral(QUILLON_SAMPLE_RECORDS), QStringLiteral("utf-8"));
    if (!reader.open())
        return records;
    QByteArray bytes;
    while (reader.next(&bytes))
        records << readIso2709Now(QStringLiteral("utf-8"), QStringLiteral("usmarc"), false, bytes);
    return records;
}

TEST(FieldKeys, SampleRecords)
{
    const QList<ColfieldPtr> records = sampleRecords();
    // Stops here if records are lacking: the loop would pass over an empty list without testing
    // anything, and first() further down needs an element.
    ASSERT_EQ(records.size(), 24);
    for (const ColfieldPtr& record : records) {
        const submit::FieldKeySets keys = collectkeys(*record, QStringLiteral("usmarc"), 1);
        EXPECT_FALSE(keys.title.isEmpty());
        // The same record in another field order has the same keys.
        auto reversed = std::make_shared<colfield>();
        reversed->marctype = record->marctype;
        // Item counts from 1 to count(), so this walks from the last field to the first.
        for (int i = record->count(); i >= 1; --i)
            reversed->append_field(record->Item(i));
        // The keys are compared as sets, so reversing the fields, which also reverses repeated
        // ones such as several subjects, is no change.
        EXPECT_FALSE(collectfieldkeys(*record, *reversed, QStringLiteral("usmarc"), 1));
        // A new title word is a new key.
        auto edited = std::make_shared<colfield>();
        edited->marctype = record->marctype;
        // Copies each field by its text and adds $n to 245 alone. The other fields stay as they
        // are, so a reported change can only come from the title.
        for (const FieldPtr& f : record->fields())
            edited->append(f->id(), f->indicator(),
                           f->id() == QLatin1String("245") ? f->content() + QStringLiteral("|nPart 2")
                                                           : f->content(),
                           QStringLiteral("usmarc"), QStringLiteral("nothing"));
        EXPECT_TRUE(collectfieldkeys(*record, *edited, QStringLiteral("usmarc"), 1));
    }
    // The first sample: its title, cleaned, collapsed as MARC 21 keeps it.
    EXPECT_EQ(
        collectkeys(*records.first(), QStringLiteral("usmarc"), 1).title.value(0).contains(QLatin1String("  ")),
        false);
}

TEST(FieldKeys, CnmarcFixture)
{
    // The path is a macro that must be defined when the test is compiled.
    QFile file(QStringLiteral(QUILLON_CNMARC_FIXTURE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<MarcLineRecord> records;
    QString error;
    ASSERT_TRUE(readMarcLines(QString::fromUtf8(file.readAll()), QStringLiteral("cnmarc"), &records, &error))
        << error.toStdString();
    // first() needs an element, so an empty result has to stop the test here even when the reader
    // reported success.
    ASSERT_FALSE(records.isEmpty());
    // CNMARC goes with group 0, as in the table of cases; the MARC 21 samples use 1.
    const submit::FieldKeySets keys = collectkeys(*records.first().record, QStringLiteral("cnmarc"), 0);
    EXPECT_EQ(keys.title, QStringList{QStringLiteral("书名")}); // 200 without $f
    EXPECT_EQ(keys.subject, QStringList{QStringLiteral("小说")});
    EXPECT_EQ(keys.classification, QStringList{QStringLiteral("I247")});
    // The record yields no name and no standard number, and such a set must come back empty, not
    // with a blank key in it.
    EXPECT_TRUE(keys.name.isEmpty());
    EXPECT_TRUE(keys.standard.isEmpty());
}

} // namespace
