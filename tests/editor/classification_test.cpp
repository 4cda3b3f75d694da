// Record classification: the material type from the leader's letters and the
// language group from coded data or the union control number, with the
// group a record had before where the rules leave it alone.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

#include "editor/RecordClassifier.h"

using namespace editor;
using editortest::makeRecord;

namespace {

struct MaterialCase
{
    const char* type;
    const char* level;
    const char* format;
    // Expected value after the call; 0 is both a type of its own and what letters without a rule
    // come out as.
    long doctype;
};

// The format counts as well as the letters: "i" gives 4 in usmarc but 0 in cnmarc, and "l" gives 5
// in cnmarc but 0 in usmarc. The level splits type "a" into 0, 1 and 11, yet "s" behind the
// unknown "z" still gives 0. Letters are matched by case, so "A" with "s" left out of it is no
// match for a rule, and empty letters give 0 too.
const MaterialCase kMaterialCases[] = {
    {"a", "m", "usmarc", 0}, {"a", "s", "usmarc", 1}, {"a", "i", "cnmarc", 11}, {"m", "m", "usmarc", 5},
    {"e", "m", "cnmarc", 3}, {"f", "m", "usmarc", 3}, {"c", "m", "usmarc", 2},  {"d", "m", "cnmarc", 2},
    {"j", "m", "usmarc", 2}, {"g", "m", "usmarc", 4}, {"k", "m", "cnmarc", 4},  {"i", "m", "usmarc", 4},
    {"i", "m", "cnmarc", 0}, {"l", "m", "cnmarc", 5}, {"l", "m", "usmarc", 0},  {"A", "m", "usmarc", 0},
    {"", "", "cnmarc", 0},   {"z", "s", "usmarc", 0},
};

TEST(MaterialType, FromTypeAndLevelLetters)
{
    for (const MaterialCase& c : kMaterialCases) {
        EditorState state;
        // No row expects 7, so a row expecting 0 passes when the call really writes 0 and not when
        // it leaves the old value standing.
        state.kind.doctype = 7;
        materialtypeindex(state, QString::fromUtf8(c.type), QString::fromUtf8(c.level),
                          QString::fromUtf8(c.format));
        EXPECT_EQ(state.kind.doctype, c.doctype) << c.type << "/" << c.level << " " << c.format;
    }
}

struct GroupCase
{
    const char* name;
    const char* format;
    ColfieldPtr record;
    // Set before the call, and different from groupAfter in the rows where the rules must write a
    // group; equal values show a group left alone.
    long groupBefore;
    // The return value is checked apart from the group: 4 comes back with groups 0, 1, 2 and 3
    // alike.
    int result;
    long groupAfter;
};

QString padded(const char* text, int position, const char* code)
{
    QString value = QString::fromUtf8(text);
    // The last argument cuts a longer text as well as filling a shorter one, so the code starts at
    // exactly this position, counted from 0. For cn100 the sample is cut to its first 22
    // characters, ending in "y0", and its own "chi" is dropped before the wanted language is
    // added.
    value = value.leftJustified(position, QLatin1Char(' '), true);
    return value + QString::fromUtf8(code);
}

ColfieldPtr cn100(const char* language, const char* controlNumber = nullptr)
{
    const QString a = QStringLiteral("|a") + padded("20260309d2025    em y0chiy50      ea", 22, language);
    auto record = makeRecord(QStringLiteral("cnmarc"), {});
    // Without a number the record has no 001 at all, which is a different case from an empty one.
    if (controlNumber)
        record->append(QStringLiteral("001"), QString(), QString::fromUtf8(controlNumber),
                       QStringLiteral("cnmarc"), QStringLiteral("nothing"));
    record->append(QStringLiteral("100"), QStringLiteral("  "), a, QStringLiteral("cnmarc"),
                   QStringLiteral("nothing"));
    return record;
}

ColfieldPtr us008(const char* language, const char* b040 = nullptr, const char* controlNumber = nullptr)
{
    auto record = makeRecord(QStringLiteral("usmarc"), {});
    if (controlNumber)
        record->append(QStringLiteral("001"), QString(), QString::fromUtf8(controlNumber),
                       QStringLiteral("usmarc"), QStringLiteral("nothing"));
    // A given language stands at positions 35 to 37 and " d" brings the field to 40 characters. A
    // null language gives an 008 of 11 characters, too short to reach the language.
    const QString f008 = language
                             ? padded("260309s2025    xx            000 0 ", 35, language) + QStringLiteral(" d")
                             : QStringLiteral("260309s2025");
    record->append(QStringLiteral("008"), QString(), f008, QStringLiteral("usmarc"), QStringLiteral("nothing"));
    if (b040)
        record->append(QStringLiteral("040"), QStringLiteral("  "),
                       QStringLiteral("|aDLC|b") + QString::fromUtf8(b040), QStringLiteral("usmarc"),
                       QStringLiteral("nothing"));
    return record;
}

TEST(LanguageGroup, CnmarcAndUsmarcRules)
{
    // In cnmarc an unlisted language keeps the group, and the number counts when there is no 100.
    // In usmarc the 008 language matches in any case, but 040 |b matches exactly: "rus" gives 3,
    // "RUS" gives 1. With a short 008 the number decides even beside a 040 |b of "rus", as the
    // result 4 instead of 3 shows.
    const GroupCase cases[] = {
        {"cn chi", "cnmarc", cn100("chi"), 3, 0, 0},
        {"cn jpn any case", "cnmarc", cn100("JPN"), 0, 2, 2},
        {"cn eng keeps group, number not read", "cnmarc", cn100("eng", "MRV 13xx"), 3, 4, 3},
        {"cn no 100, union Japanese", "cnmarc",
         makeRecord(QStringLiteral("cnmarc"), {{"001", "", "MRV 13000001"}}), 1, 4, 2},
        {"cn no 100, union 5 unchanged", "cnmarc",
         makeRecord(QStringLiteral("cnmarc"), {{"001", "", "MRVB 5000001"}}), 3, 4, 3},
        {"cn no 001", "cnmarc", makeRecord(QStringLiteral("cnmarc"), {{"200", "1 ", "|atitle"}}), 3, 4, 0},
        {"us ukr in capitals", "usmarc", us008("UKR"), 0, 3, 3},
        {"us scc in mixed case", "usmarc", us008("sCc"), 0, 3, 3},
        // The Kelvin sign lowers to "k", as the library lowers it.
        {"us ukr with a Kelvin sign", "usmarc", us008("u\u212Ar"), 0, 3, 3},
        {"us rus with an accent is not Cyrillic", "usmarc", us008("r\u00FAs"), 0, 4, 1},
        {"us ru and a blank", "usmarc", us008("ru "), 0, 4, 1},
        {"us eng with 040 b rus", "usmarc", us008("eng", "rus"), 0, 3, 3},
        {"us 040 b RUS exact", "usmarc", us008("eng", "RUS"), 0, 1, 1},
        {"us short 008 uses number", "usmarc", us008(nullptr, "rus", "MRVS 4000001"), 0, 4, 3},
        {"us union Western", "usmarc", us008(nullptr, nullptr, "MRV  2000001"), 3, 4, 1},
        {"us other institution", "usmarc", us008(nullptr, nullptr, "ocm123"), 3, 4, 1},
    };
    for (const GroupCase& c : cases) {
        EditorState state;
        state.editrecord = c.record;
        state.kind.langgroup = c.groupBefore;
        const int result = QString::fromUtf8(c.format) == QLatin1String("cnmarc") ? langgroupcnmarc(state)
                                                                                  : langgroupusmarc(state);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(state.kind.langgroup, c.groupAfter) << c.name;
    }
}

TEST(FindField, SkipsBlankFieldsAndSubfields)
{
    auto record = makeRecord(QStringLiteral("usmarc"),
                             {{"040", "  ", "|a  "}, {"040", "  ", "|aDLC|b  "}, {"040", "  ", "|aDLC|beng"}});
    // Positions count from 1. Without a subfield code the first 040 is found, although its |a
    // holds blanks alone.
    EXPECT_EQ(findfield(*record, QStringLiteral("040")), 1);
    // The first 040 has no |b and the second a blank one, so the search goes on to the third.
    EXPECT_EQ(findfield(*record, QStringLiteral("040"), QStringLiteral("|b")), 3);
    // 0 stands for not found, which is why positions cannot start at 0.
    EXPECT_EQ(findfield(*record, QStringLiteral("245")), 0);
}

} // namespace
