// The pieces of the data check: ISBN and ISSN, subfield codes and repeat
// limits, fixed positions, dates, the field finder and the cataloguing level.
#include "platform/core/MessageSink.h"
#include "validation/DateChecks.h"
#include "validation/FieldFinder.h"
#include "validation/FixedPositionChecks.h"
#include "validation/IsbnIssn.h"
#include "validation/RecordSubfields.h"
#include "validation/SubfieldCodeChecks.h"

#include "ValidationTestSupport.h"

#include <gtest/gtest.h>

using namespace validation;
using validationtest::makeRecord;
using validationtest::StoreWorld;

namespace {

// Each row goes through both overloads, with and without a sink, so a verdict can't come to depend
// on whether someone is listening. The message column separates failures that speak, such as a
// letter inside a ten-place ISBN, from those that just return false, such as a wrong check digit.
TEST(IsbnIssn, Values)
{
    // message: the text shown on the sink, none when the test is silent.
    struct Case
    {
        // Held as UTF-8 and may carry a trailing remark such as "(pbk.)", which must not count as
        // part of the number.
        const char* value;
        const char* kind;
        bool valid;
        const char* message;
    };
    // The valid rows satisfy real checksums. For 0-306-40615-2 the weights 10 down to 1 give
    // 27+42+24+24+3+10+2 = 132, which is 12 times 11. For 978-0-306-40615-7 the alternating
    // weights 1 and 3 give 93 over the first twelve digits, so the check digit is 7. For 0000-006x
    // the sum is 12, remainder 1, so the check value is 10, written X in either case. A new valid
    // row needs its digit worked out the same way.
    const Case cases[] = {
        {"978-0-306-40615-7", "isbn", true, ""},
        {"978-0-306-40615-7 (pbk.)", "isbn", true, ""},
        {"9780306406158", "isbn", false, ""},
        {"978711542", "isbn", false, ""},
        {"0-306-40615-2", "isbn", true, ""},
        {"0306406152 (v. 1)", "isbn", true, ""},
        {"080442957x", "isbn", true, ""},
        {"080442957X", "isbn", true, ""},
        // An X before the last place fails at once, without a message.
        {"X80442957", "isbn", false, ""},
        {"X804429570", "isbn", false, ""},
        // Ten digits are an ISBN-10, also in the registration groups 978 and 979.
        {"9786-338758", "isbn", true, ""},
        {"9786338758", "isbn", true, ""},
        {"979-0-00000-0-X", "isbn", false, ""},
        {"9780306406", "isbn", false, ""},
        // Any other count beginning 978 is an ISBN-13 too short.
        {"978030640", "isbn", false, ""},
        {"97803064061", "isbn", false, ""},
        {"03064061", "isbn", false, ""},
        {"0-306-4061a-2", "isbn", false, "ISBN有误"},
        {"030640615 (pbk.)", "isbn", false, "ISBN有误"},
        {"0306406152", "isbn", true, ""},
        // A bad character of an ISBN-13 fails silently.
        {"978-0-306-4061a-7", "isbn", false, ""},
        {"", "isbn", false, ""},
        {"1234567890123", "isbn", false, ""},
        {"0317-8471", "issn", true, ""},
        {"0317-847", "issn", false, ""},
        {"2049-3630", "issn", true, ""},
        {"2049-363X", "issn", false, ""},
        {"0000-006x", "issn", true, ""},
        {"03178471 (print)", "issn", true, ""},
        {"0317-847a", "issn", false, "ISSN有误"},
        {"0317 8471", "issn", false, "ISSN有误"},
        // Thirteen digits make an ISBN-13 wherever the hyphens stand.
        {"97-8030640615-7", "isbn", true, ""},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        const QString kind = QLatin1String(c.kind);
        // A new sink for each row keeps the messages of one value from leaking into the comparison
        // of the next.
        platform::ScriptedMessageSink sink;
        EXPECT_EQ(checkisbnissn(value, kind, sink), c.valid) << c.value;
        EXPECT_EQ(checkisbnissn(value, kind), c.valid) << c.value;
        // An empty message means an empty list, not a list holding one empty text. The comparison
        // thus also fails when a silent row shows something or when a message appears twice.
        const QStringList expected = *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList();
        EXPECT_EQ(sink.texts(), expected) << c.value;
        // For silent rows this loop has nothing to visit. The comparison of texts above is what
        // makes sure that the speaking rows do reach it.
        for (const auto& shown : sink.shown) {
            EXPECT_EQ(shown.title, QStringLiteral("Quillon"));
            EXPECT_EQ(shown.buttons, platform::Buttons::Ok);
        }
    }
}

// One record is judged under four language groups. Group 1 rejects both capitals in 245, groups 0
// and 2 accept |A but not |C, and group 3 accepts both. The digit codes |4 and |0 and the doubled
// delimiter between them never add a warning.
TEST(SubfieldCodes, ByLanguageGroup)
{
    StoreWorld world;
    // This gives 999 an entry in the configuration. The capital |Q in that field must then stay
    // without a warning in each group, which the check of warnings[1] below confirms.
    ASSERT_TRUE(world.importReg(QStringLiteral("[myapp\\configuration\\usmarc\\999]\nupdate=True\n")));
    const auto record = makeRecord(QStringLiteral("usmarc"), {"245 10|AUp|Cx|4rel|||0y", "999   |Qz"});
    struct Case
    {
        int group;
        QString warning;
    };
    const Case cases[] = {
        {1, QStringLiteral("子字段名|A不正确;子字段名|C不正确;")},
        {0, QStringLiteral("子字段名|C不正确;")},
        {2, QStringLiteral("子字段名|C不正确;")},
        {3, QString()},
    };
    for (const Case& c : cases) {
        // The list is sized by the caller, with one entry more than the record has fields, and is
        // made anew for each group. Entry 0 belongs to 245 and entry 1 to 999.
        QStringList warnings(3);
        // The return value must agree with the text: true exactly when no warning is expected.
        EXPECT_EQ(checksubfieldcodes(*record, QStringLiteral("usmarc"), c.group, world.store(), warnings),
                  c.warning.isEmpty());
        EXPECT_EQ(warnings[0], c.warning) << c.group;
        EXPECT_TRUE(warnings[1].isEmpty());
    }
}

// A field whose subfield holds just blanks doesn't use up the limit. Of the four 093 fields in the
// first record three count, so the limit of two is passed at the fourth field, index 3. With all
// four filled, it is passed at the third and again at the fourth.
TEST(RepeatLimit, CountsFieldsWithContent)
{
    auto record = makeRecord(QStringLiteral("usmarc"), {"093   |aA1", "093   |a  ", "093   |aA3", "093   |aA4"});
    QStringList errors(5);
    // The result is the number of fields with content, not the number of errors: 3 here, with a
    // single error set.
    EXPECT_EQ(checkrepeatlimit(*record, QStringLiteral("093"), errors), 3);
    EXPECT_EQ(errors, (QStringList{"", "", "", "只能重复2次;", ""}));
    record = makeRecord(QStringLiteral("usmarc"), {"093   |aA1", "093   |aA2", "093   |aA3", "093   |aA4"});
    // The list must be fresh, because the error left at index 3 by the first record would
    // otherwise blur what the second call wrote.
    errors = QStringList(5);
    EXPECT_EQ(checkrepeatlimit(*record, QStringLiteral("093"), errors), 4);
    EXPECT_EQ(errors, (QStringList{"", "", "只能重复2次;", "只能重复2次;", ""}));
}

// Wraps the 40-place string in a record with a single 008 field and hands back the warnings for
// that field. The group decides which language codes are accepted at 35-37.
QString positions008(int group, const QString& s008)
{
    QStringList warnings(2);
    check008positions(group, *makeRecord(QStringLiteral("usmarc"), {QStringLiteral("008 ") + s008}),
                      QStringLiteral("usmarc"), warnings);
    return warnings[0];
}

TEST(FixedPositions, Field008)
{
    // Counted from 0, the type letter is at 6, the first date at 7-10, the second at 11-14, the
    // place at 15-17 and the language at 35-37. The replacements below rely on these offsets and
    // keep the length unchanged, so that one edit can't shift the other positions.
    const QString base = QStringLiteral("860101s19uu    xxu           000 0 eng d");
    EXPECT_EQ(positions008(1, base), QString());
    QString s = base;
    s.replace(7, 4, QStringLiteral("uuuu"));
    EXPECT_EQ(positions008(1, s), QString());
    // Once a u appears, the rest of the date must be u as well. In 1u9u the u stands at 8, so the
    // 9 at position 09 is reported.
    s.replace(7, 4, QStringLiteral("1u9u"));
    EXPECT_EQ(positions008(1, s), QStringLiteral("09位字符应该是u;"));
    s.replace(7, 4, QStringLiteral("19-9"));
    EXPECT_EQ(positions008(1, s), QStringLiteral("09位应该是u或数字;"));
    // Start again from the base, or the faulty date would add its own warning to the fill
    // characters tested next.
    s = base;
    s.replace(6, 1, QStringLiteral("|"));
    s.replace(15, 3, QStringLiteral("|||"));
    EXPECT_EQ(positions008(1, s), QString());
    s = base;
    s.replace(35, 3, QStringLiteral("e1g"));
    EXPECT_EQ(positions008(1, s), QStringLiteral("008/35-37位应为字母;"));
    // Capitals are accepted for the language, and group 3 takes rus where it refuses the eng of
    // the base.
    s.replace(35, 3, QStringLiteral("RUS"));
    EXPECT_EQ(positions008(3, s), QString());
    EXPECT_EQ(positions008(3, base), QStringLiteral("008/35-37位应为mul或rus等西里尔文代码;"));
    // A string of ten characters ends at position 9. Position 10 and the later letter positions
    // are reported as wrong instead of being read past the end, while the absent second date at
    // 11-14 brings no warning.
    EXPECT_EQ(positions008(1, QStringLiteral("123456s199")),
              QStringLiteral("10位应该是u或数字;008/15位应为字母;008/16位应为字母;008/17位应为字母或空位;"
                             "008/35-37位应为字母;"));
}

TEST(FixedPositions, Fields100And102)
{
    // Puts the 100 field first, so its warnings are at index 0 and those of the first extra line
    // at index 1.
    auto check = [](const QString& a100, const QStringList& more) {
        QStringList lines{QStringLiteral("100   |a") + a100};
        lines += more;
        QStringList warnings(lines.size() + 1);
        check100positions(*makeRecord(QStringLiteral("cnmarc"), lines), QStringLiteral("cnmarc"), warnings);
        return warnings;
    };
    EXPECT_EQ(check(QStringLiteral("20240101d19  "), {})[0], QString());
    // Blanks follow the same rule as u in 008: after the blank at 10, the 9 at 11 should have been
    // blank too.
    EXPECT_EQ(check(QStringLiteral("20240101d1 9 "), {})[0], QStringLiteral("11位应该是空格;"));
    // With the type letter left out everything moves up one place: 8 holds the digit 1, 10 holds
    // x, and 12 lies beyond the end. All three are named in one warning, in order of position.
    EXPECT_EQ(check(QStringLiteral("2024010119x8"), {})[0],
              QStringLiteral("08位应为字母;10位应该是数字;12位应该是数字;"));
    EXPECT_EQ(check(QString(), {})[0], QString());
    EXPECT_EQ(check(QStringLiteral("20240101d1998"), {"102   |aCN|b110000"})[1], QString());
    // Both |b values are wrong, one for its length and one for its letter, yet the field gets the
    // message once.
    EXPECT_EQ(check(QStringLiteral("20240101d1998"), {"102   |aCN|b11000|b11000x"})[1],
              QStringLiteral("|b子字段应该是6位数字;"));
}

TEST(FixedPositions, CartographicFields)
{
    // Joining with a slash shows at once which field was warned. The list has one entry more than
    // there are lines, so two silent fields give "//" and one warned field gives its text and a
    // slash.
    auto check = [](const QStringList& lines) {
        QStringList warnings(lines.size() + 1);
        check106and121(*makeRecord(QStringLiteral("cnmarc"), lines), QStringLiteral("cnmarc"), warnings);
        return warnings.join(QLatin1Char('/'));
    };
    EXPECT_EQ(check({"106   |ah"}), QStringLiteral("不应为h;/"));
    // The 121 value is nine characters long, so its last c stands at position 08, the place that
    // the next case finds missing.
    EXPECT_EQ(check({"106   |ahh", "121   |aabcdefghc"}), QStringLiteral("//"));
    EXPECT_EQ(check({"121   |aabc"}), QStringLiteral("|a/08位应为c;/"));
}

TEST(LibraryCode, JudgedCodes)
{
    // The last three codes are six characters long but not six digits. 12.345 makes sure that the
    // characters themselves are tested, since it would pass as a number. SS01 isn't numeric
    // either, but raises no error with the exempt list used here.
    const auto record = makeRecord(QStringLiteral("cnmarc"),
                                   {"920   |a123456|z1", "920   |aSS01", "920   |a12345X", "920   |aABCDEF",
                                    "920   |a12.345"});
    const QStringList exempt = exemptLibraryCodes(QString());
    QStringList errors(6);
    EXPECT_FALSE(checklibrarycode(*record, false, QStringLiteral("123456"), exempt, errors));
    const QString bad = QStringLiteral("|a子字段的前6位应为数字;");
    EXPECT_EQ(errors, (QStringList{"", "", bad, bad, bad, ""}));
    errors = QStringList(6);
    // Either the flag or a blank library code is enough to let the same faulty record pass.
    EXPECT_TRUE(checklibrarycode(*record, true, QStringLiteral("123456"), exempt, errors));
    EXPECT_TRUE(checklibrarycode(*record, false, QStringLiteral("  "), exempt, errors));
    EXPECT_EQ(exemptLibraryCodes(QStringLiteral("A1,B2")), (QStringList{"A1", "B2"}));
}

struct DateCase
{
    const char* s008;
    // Empty means that the record gets no 260 at all, not an empty one.
    const char* c260;
    const char* expected;
    // Kept apart from the expected text because a check can fail without a warning: the date 19-8
    // returns false and leaves the text empty.
    bool passes;
};

class Dates008 : public ::testing::TestWithParam<DateCase>
{};

TEST_P(Dates008, AgainstThePublicationStatement)
{
    const DateCase& c = GetParam();
    QStringList lines{QStringLiteral("008 ") + QString::fromUtf8(c.s008)};
    if (*c.c260)
        lines.append(QStringLiteral("260   |aBeijing|c") + QString::fromUtf8(c.c260));
    QStringList warnings(lines.size() + 1);
    EXPECT_EQ(check008dates(*makeRecord(QStringLiteral("usmarc"), lines), QStringLiteral("usmarc"), warnings),
              c.passes);
    EXPECT_EQ(warnings[0].toStdString(), c.expected);
}

// The type letter decides how the years are compared. With s, a second year in 260 is a mismatch
// and 11-14 must be blank. With m, the two years may stand in either order, and an open range
// needs uuuu, where c needs 9999. A single 1990 satisfies d with 1990 twice, but not t. The rows
// with 15 and 14 characters show that a string ending within 11-14 still passes.
INSTANTIATE_TEST_SUITE_P(
    Types, Dates008,
    ::testing::Values(DateCase{"860101s1998    xx", "1998", "", true},
                      DateCase{"860101s1998    xx", "1998, c2001", "008/06与260不对应;", false},
                      DateCase{"860101s1998    xx", "[199?]", "008/07-10与260不对应;", false},
                      DateCase{"860101s199u    xx", "1998", "008/07-10与260不对应;", false},
                      DateCase{"860101s199u    xx", "[n.d.]", "", true},
                      DateCase{"860101s19989999xx", "1998", "008/11-14应为空位;", false},
                      DateCase{"860101m19901995xx", "1990-1995", "", true},
                      DateCase{"860101m19901995xx", "1995-1990", "", true},
                      DateCase{"860101m19901995xx", "1990-1996", "008/11-14与260不对应;", false},
                      DateCase{"860101m19901995xx", "1991-1995", "008/07-10与260不对应;", false},
                      DateCase{"860101m19909999xx", "1990-", "正在陆续出版的多卷书008/11-14用uuuu;", false},
                      DateCase{"860101m1990uuuuxx", "1990-", "", true},
                      DateCase{"860101d19901990xx", "1990", "", true},
                      DateCase{"860101t19901990xx", "1990", "008/07-10,11-14与260不对应;", false},
                      DateCase{"860101c19909999xx", "1990-", "", true},
                      DateCase{"860101c19901999xx", "1990-", "008/11-14应为9999;", false},
                      DateCase{"860101s1998    ", "", "", true}, DateCase{"860101s1998   ", "1998", "", true},
                      DateCase{"860101s19-8    xx", "1998", "", false},
                      // The type letter in capitals is read as the small one.
                      DateCase{"860101S19989999xx", "1998", "008/11-14应为空位;", false},
                      DateCase{"860101M19909999xx", "1990-", "正在陆续出版的多卷书008/11-14用uuuu;", false},
                      // A letter outside ASCII is no type: nothing is compared.
                      DateCase{"860101\u015F1998    xx", "1999", "", true}));

// Type g accepts a single year in 210 when 13-16 is 9999, but a closing year such as 1995 must
// appear there too. Type a demands 9999 at 13-16, and f isn't compared, so 1990 against 1991
// passes. Capital letters behave as small ones.
TEST(Dates100, AgainstThePublicationStatement)
{
    struct Case
    {
        const char* a100;
        const char* d210;
        const char* expected;
    };
    const Case cases[] = {
        {"20240101d1998    em", "1998", ""},
        {"20240101d1998    em", "1998-2000", "100/09-12与210不对应;"},
        {"20240101g19909999em", "1990", ""},
        {"20240101g19901995em", "1990", "100/09-12,13-16与210不对应;"},
        {"20240101a1990    em", "1990", "100/13-16应为9999;"},
        {"20240101f1990    em", "1991", ""},
        {"20240101A1990    em", "1990", "100/13-16应为9999;"},
        {"20240101G19901995em", "1990", "100/09-12,13-16与210不对应;"},
    };
    for (const Case& c : cases) {
        const auto record = makeRecord(QStringLiteral("cnmarc"),
                                       {QStringLiteral("100   |a") + QString::fromUtf8(c.a100),
                                        QStringLiteral("210   |d") + QString::fromUtf8(c.d210)});
        QStringList warnings(3);
        check100dates(*record, QStringLiteral("cnmarc"), warnings);
        EXPECT_EQ(warnings[0].toStdString(), c.expected) << c.a100 << " " << c.d210;
    }
}

// Years are cut from the text four digits at a time, without looking for a word boundary. 19981
// gives 1998 and drops the lone 1, and 19982003 gives two years. The second is empty when there is
// none.
TEST(StatementYears, RunsOfFourDigits)
{
    EXPECT_EQ(statementYears(QStringLiteral("1998 and 2003")),
              qMakePair(QStringLiteral("1998"), QStringLiteral("2003")));
    EXPECT_EQ(statementYears(QStringLiteral("19981")), qMakePair(QStringLiteral("1998"), QString()));
    EXPECT_EQ(statementYears(QStringLiteral("19982003")),
              qMakePair(QStringLiteral("1998"), QStringLiteral("2003")));
}

// Results are field positions counted from 1, with 0 for not found. Asking 200 for |a skips the
// blank second field and gives 3. An empty code asks for the field as a whole. Tags must match in
// full, so neither 20 nor 2000 finds 200.
TEST(FieldFinder, FirstFieldWithRealContent)
{
    const auto record = makeRecord(QStringLiteral("cnmarc"), {"001 x", "200 1 |a  ", "200 1 |aTitle|bx"});
    const RecordSubfields split(*record);
    const std::pair<const char*, const char*> asked[] = {{"200", "|a"}, {"001", ""},   {"001", "|a"},
                                                         {"300", ""},   {"200", "|c"}, {"200", "|b"},
                                                         {"20", ""},    {"2000", "|a"}};
    // Runs parallel to the questions above: an entry added to one must be added to the other at
    // the same place.
    const int expected[] = {3, 1, 0, 0, 0, 3, 0, 0};
    for (size_t i = 0; i < std::size(asked); ++i) {
        const QString tag = QLatin1String(asked[i].first), code = QLatin1String(asked[i].second);
        // Both the record and its prepared split are asked, so the two overloads can't drift
        // apart.
        EXPECT_EQ(findfield(*record, tag, code), expected[i]) << asked[i].first << asked[i].second;
        EXPECT_EQ(findfield(split, tag, code), expected[i]) << asked[i].first << asked[i].second;
    }
}

TEST(CatalogingLevel, OwnHoldingsClassificationAndSubjects)
{
    StoreWorld world;
    // LIB1 is the library's own code, and 690 and 606 are the tags that count as classification
    // and subject for cnmarc. The expected levels below depend on these three entries.
    ASSERT_TRUE(world.importReg(QStringLiteral("[institution]\nname=LIB1\n"
                                               "[myapp\\configuration\\cnmarc\\690]\nfield=690\n"
                                               "[myapp\\configuration\\cnmarc\\606]\nfield=606\n")));
    // The level read from a split of the record is the record's own.
    auto level = [&](const QString& format, int doctype, int group, const QStringList& lines) {
        const ColfieldPtr record = makeRecord(format, lines);
        const QString own = cataloginglevel(*record, format, doctype, group, world.store());
        EXPECT_EQ(cataloginglevel(RecordSubfields(*record), format, doctype, group, world.store()), own)
            << lines.join(QLatin1Char('/')).toStdString();
        return own.toStdString();
    };
    EXPECT_EQ(level("cnmarc", 0, 0, {"920   |aLIB1|z4", "999   |ax"}), "S");
    // Repeated subfields count: the own code is the second |a of the second 920, and z4 is its
    // second |z.
    EXPECT_EQ(level("cnmarc", 0, 0, {"920   |aLIB2|z4", "920   |aX|aLIB1|z1|z4"}), "S");
    // Own holdings win over X, which the same 690 and 606 give without the 920.
    EXPECT_EQ(level("cnmarc", 0, 0, {"690   |aI2", "606   |aX", "920   |aLIB1|z4", "930   |ax"}), "S");
    // In group 3 the own holdings don't count, so the level falls back to what classification and
    // subject earn.
    EXPECT_EQ(level("cnmarc", 0, 3, {"690   |aI2", "606   |aX", "920   |aLIB1|z4"}), "X");
    EXPECT_EQ(level("cnmarc", 0, 0, {"690   |aI2", "606   |aX"}), "X");
    // 607 isn't among the configured tags, so the subject is missing and the level drops to J.
    EXPECT_EQ(level("cnmarc", 0, 0, {"690   |aI2", "607   |aX"}), "J");
    // The text before the padding fills positions 0 to 17 after the four characters "008 ", and
    // the 15 blanks fill 18 to 32. The 1 therefore lands on position 33 and eng on 35-37.
    QString s008 = QStringLiteral("008 860101s1998    xx ") + QString(15, QLatin1Char(' '))
                   + QStringLiteral("1 eng d");
    s008[4 + 17] = QLatin1Char(' ');
    // Stops the test if the padding is miscounted, since the levels below would then be judged on
    // the wrong position.
    ASSERT_EQ(s008.mid(4 + 33, 5), QStringLiteral("1 eng"));
    EXPECT_EQ(level("usmarc", 0, 1, {s008, "093   |aA1"}), "X");
    // Only position 33 changes, from 1 to 0. That alone takes the record from X to J, so in group
    // 1 this position can stand in for a subject field.
    QString literary0 = s008;
    literary0[4 + 33] = QLatin1Char('0');
    EXPECT_EQ(level("usmarc", 0, 1, {literary0, "093   |aA1"}), "J");
    EXPECT_EQ(level("usmarc", 0, 1, {"096   |aA1", "655   |aX"}), "X");
    // The same fields gave X in group 1: the 096 and 655 pair doesn't earn it in group 0.
    EXPECT_EQ(level("usmarc", 0, 0, {"096   |aA1", "655   |aX"}), "J");
    EXPECT_EQ(level("usmarc", 0, 3, {s008, "093   |aA1"}), "J");
}

// The library code and the configured tags are kept between checks while the
// store stays as it was: a change between two checks counts at the second.
TEST(CatalogingLevel, FollowsSettingsChangedBetweenChecks)
{
    // The steps build on each other and must keep their order. The record never changes, so each
    // new level can come only from a setting: S as own holdings, J once the code is LIB2, X once
    // 690 is configured, and S again when LIB1 returns.
    StoreWorld world;
    ASSERT_TRUE(world.importReg(QStringLiteral("[institution]\nname=LIB1\n"
                                               "[myapp\\configuration\\cnmarc\\606]\nfield=606\n")));
    platform::SettingsStore& store = world.store();
    const auto held = makeRecord(QStringLiteral("cnmarc"), {"690   |aI2", "606   |aX", "920   |aLIB1|z4"});
    // Reads through the same store each time, so a value kept from the call before would show up
    // as an unchanged level.
    const auto level = [&] { return cataloginglevel(*held, QStringLiteral("cnmarc"), 0, 0, store).toStdString(); };
    EXPECT_EQ(level(), "S");
    ASSERT_TRUE(store.writeSetting(platform::kClientKey, QStringLiteral("institution"), QStringLiteral("name"),
                                   QStringLiteral("LIB2")));
    EXPECT_EQ(level(), "J"); // no longer its own holdings; 690 is no configured classification tag
    ASSERT_TRUE(store.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\cnmarc\\690"),
                                   QStringLiteral("field"), QStringLiteral("690")));
    EXPECT_EQ(level(), "X");
    ASSERT_TRUE(store.writeSetting(platform::kClientKey, QStringLiteral("institution"), QStringLiteral("name"),
                                   QStringLiteral("LIB1")));
    EXPECT_EQ(level(), "S");
}

// A record counts as new unless a |a in its first 099 begins with "MRV " or "MRVB" and the first
// |b isn't n. The order of |a and |b within the field makes no difference.
TEST(UnionRecord, NewOrUpdated)
{
    const struct
    {
        const char* field099; // empty: no 099
        bool isNew;
    } cases[] = {
        {"", true},
        {"099   |aLOCAL1", true},
        {"099   |aMRV 1|bn", true},
        {"099   |aMRV 12|bn", true},
        {"099   |aMRVB12", false}, // the second prefix, no $b
        {"099   |aMRVB12|bu", false},
        {"099   |amrv 12", true}, // the prefix is case-sensitive
        {"099   |amrv 1|bu", true},
        {"099   |aMRV12", true},        // no blank after MRV: no union number
        {"099   |aX|aMRV 1|bu", false}, // a later $a carries the number
        {"099   |aMRV 1|aMRVB2|bn", true},
        {"099   |aMRV 1|bu|bn", false}, // only the first $b counts
        {"099   |bu|aMRV 1", false},
    };
    for (const auto& c : cases) {
        // The 001 line keeps the record from being empty in the case without a 099.
        QStringList lines{QStringLiteral("001 x")};
        if (*c.field099)
            lines << QString::fromUtf8(c.field099);
        EXPECT_EQ(isnewunionrecord(*makeRecord(QStringLiteral("usmarc"), lines), QStringLiteral("usmarc")),
                  c.isNew)
            << c.field099;
    }
    // Only the first 099 is read.
    EXPECT_TRUE(isnewunionrecord(*makeRecord(QStringLiteral("cnmarc"), {"099   |aLOCAL", "099   |aMRV 1|bu"}),
                                 QStringLiteral("cnmarc")));
}

} // namespace
