// Which character set a received record is read in: the session first, then the record
// syntax, then leader/09; and that the names chosen make the reader decode the text.

#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/RecordCharsetChoice.h"
#include "tests/record/RecordTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace recordtest;
namespace choice = RecordCharsetChoice;

constexpr char kMarc21Oid[] = "1.2.840.10003.5.10";
constexpr char kUnimarcOid[] = "1.2.840.10003.5.1";

TEST(RecordCharsetChoice, SessionThenSyntaxThenLeader09)
{
    struct Case
    {
        const char* session;
        const char* syntax;
        const char* host;
        char leader09;
        QString expected;
    };
    const Case cases[] = {
        // A Unicode session decides, whatever the syntax and leader/09 say.
        {"unicode(utf-8)", kMarc21Oid, "", ' ', choice::kUtf8},
        {"utf-8", kUnimarcOid, "GBK", ' ', choice::kUtf8},
        {"UTF-8", "usmarc", "", 'a', choice::kUtf8},
        {"unicode(ucs-2)", kMarc21Oid, "", 'a', choice::kUcs2},
        {"ucs-2", "cnmarc", "", ' ', choice::kUcs2},
        {"unicode", kMarc21Oid, "", ' ', choice::kUcs2},
        // UNIMARC and CNMARC: the host's code page, GBK by default; never MARC-8.
        {"", kUnimarcOid, "", ' ', choice::kHostDefault},
        {"", "cnmarc", "", ' ', choice::kHostDefault},
        {"GBK", "CNMARC", "1049", ' ', QStringLiteral("1049")},
        {"big5", "unimarc", "GBK", 'a', QStringLiteral("GBK")},
        {"", "gfcnmarc", "default", ' ', choice::kHostDefault},
        // MARC 21 and anything else: leader/09.
        {"", kMarc21Oid, "GBK", 'a', choice::kUtf8},
        {"", kMarc21Oid, "GBK", ' ', choice::kMarc8},
        {"", "usmarc", "", ' ', choice::kMarc8},
        {"GBK", "1.2.840.10003.5.11", "", ' ', choice::kMarc8},
        {"", "", "", 'a', choice::kUtf8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choice::choose(QString::fromLatin1(c.session), QString::fromLatin1(c.syntax),
                                 QString::fromLatin1(c.host), c.leader09),
                  c.expected)
            << c.session << " / " << c.syntax << " / '" << c.leader09 << "'";
    }
}

// The title of the record read as the choice says.
QString titleAsChosen(const QByteArray& bytes, const QString& format, const char* session, const char* syntax)
{
    const QString charset = choice::choose(QString::fromLatin1(session), QString::fromLatin1(syntax), QString(),
                                           bytes.size() > 9 ? bytes.at(9) : ' ');
    const auto record = readIso2709(charset, format, false, bytes);
    if (record->count() < 2 || !record->Item(2)->subfields())
        return QString();
    return record->Item(2)->subfields()->Item(1)->subcontent;
}

TEST(RecordCharsetChoice, ChosenNamesDecodeTheRecords)
{
    const QString title = u("中文书名");
    const char* titleField = "|a中文书名";
    // A MARC 21 record in UTF-8 with leader/09 blank, as a target that converts for a
    // UTF-8 session sends it: read as MARC-8 it would be garbage.
    const auto marc21 = makeRecord(kUsmarc, {{"000", "", "nam    "}, {"245", "10", titleField}});
    // (Our writer marks UTF-8 "a"; the target's bytes say blank.)
    QByteArray converted = writeIso2709(QStringLiteral("utf-8"), kUsmarc, *marc21);
    converted[9] = ' ';
    EXPECT_EQ(titleAsChosen(converted, kUsmarc, "unicode(utf-8)", kMarc21Oid), title);

    // A CNMARC record in GBK outside a Unicode session.
    const auto cnmarc = makeRecord(kCnmarc, {{"000", "", "nam0   "}, {"200", "1 ", titleField}});
    const QByteArray gbk = writeIso2709(QStringLiteral("GBK"), kCnmarc, *cnmarc);
    EXPECT_EQ(titleAsChosen(gbk, kCnmarc, "", kUnimarcOid), title);

    // A MARC 21 record in MARC-8 (an acute accent, then the letter).
    QByteArray marc8 = writeIso2709(QStringLiteral("utf-8"), kUsmarc,
                                    *makeRecord(kUsmarc, {{"000", "", "nam    "}, {"245", "10", "|aXe"}}));
    marc8[marc8.indexOf("Xe")] = char(0xE2);
    marc8[9] = ' ';
    EXPECT_EQ(titleAsChosen(marc8, kUsmarc, "", kMarc21Oid), QString(QChar(0xE9)));
}

// A record's own fields speak before its label: Zebra sends its GBK CNMARC records
// labelled USMARC with leader/09 blank. No 245 means CNMARC, read in the host's
// code page; a MARC 21 record of the same label stays MARC-8.
TEST(RecordCharsetChoice, RecordWhoseFieldsSayCnmarcIsNeverMarc8)
{
    const auto cnmarc = makeRecord(kCnmarc,
                                   {{"000", "", "nam0   "}, {"001", "", "x"}, {"200", "1 ", "|a中文书名"}});
    const QByteArray gbk = writeIso2709(QStringLiteral("GBK"), kCnmarc, *cnmarc);
    ASSERT_EQ(gbk.at(9), ' ');
    const auto marc21 = makeRecord(kUsmarc, {{"000", "", "nam    "}, {"245", "10", "|aXe"}});
    QByteArray marc8 = writeIso2709(QStringLiteral("utf-8"), kUsmarc, *marc21);
    marc8[9] = ' '; // as a target sends MARC-8
    struct Case
    {
        const QByteArray* bytes;
        const char* session;
        const char* host;
        QString expected;
    };
    const Case cases[] = {
        {&gbk, "", "", choice::kHostDefault},
        {&gbk, "", "GBK", QStringLiteral("GBK")},
        {&gbk, "unicode(utf-8)", "", choice::kUtf8},
        {&marc8, "", "", choice::kMarc8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choice::choose(QString::fromLatin1(c.session), kMarc21Oid, QString::fromLatin1(c.host),
                                 *c.bytes),
                  c.expected)
            << c.session << " / " << c.host;
    }
    const QString charset = choice::choose(QString(), kMarc21Oid, QString(), gbk);
    const auto read = readIso2709(charset, kCnmarc, false, gbk);
    ASSERT_GE(read->count(), 3);
    EXPECT_EQ(read->Item(3)->subfields()->Item(1)->subcontent, u("中文书名"));
}

} // namespace
