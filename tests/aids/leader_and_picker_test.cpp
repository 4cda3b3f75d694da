// The leader editor's defaults, lists and ticks, and the special-character
// picker's ranges, user sets and insertion.

#include "AidsTestSupport.h"

#include "aids/LeaderModel.h"
#include "aids/CharacterPickerGrid.h"
#include "platform/core/SettingsStore.h"

#include <gtest/gtest.h>

using aids::LeaderModel;
using aids::SpecialCharGrid;

namespace {

// Joins the bare codes of one position's list in list order, so a whole list compares against a
// short string. A blank code comes out as a space, which is why some expectations begin with one,
// as in " 175".
QString codes(const QString& format, int position)
{
    QString out;
    for (const QString& entry : LeaderModel::codeList(format, position))
        out += LeaderModel::entryCode(entry);
    return out;
}

TEST(LeaderModelTest, DefaultsCaptionsAndCodeLists)
{
    // Each default is exactly seven characters, one for each editor position 0 to 6. A position
    // lies five below the leader offset in its caption: position 3 is (08) and position 4 is (09).
    EXPECT_EQ(LeaderModel::defaultText("usmarc"), QStringLiteral("nam   a"));
    EXPECT_EQ(LeaderModel::defaultText("usmarc-rus"), QStringLiteral("nam  4i"));
    EXPECT_EQ(LeaderModel::defaultText("cnmarc"), QStringLiteral("nam    "));
    EXPECT_EQ(LeaderModel::defaultText("other"), QStringLiteral("nam    "));
    EXPECT_EQ(LeaderModel::caption("cnmarc", 3), QStringLiteral("层次等级代码(08)"));
    EXPECT_EQ(LeaderModel::caption("usmarc", 4), QStringLiteral("字符编码系统(09)"));
    struct Case
    {
        const char* format;
        int position;
        const char* codes;
    };
    // The format "other" shows the fallback, which is mixed: its default text equals that of
    // cnmarc, while its list for position 5 equals that of usmarc.
    const Case cases[] = {
        {"usmarc", 0, "nacp"}, {"cnmarc", 0, "ncp"}, {"usmarc", 1, "acdjefgkim"}, {"cnmarc", 1, "acdjefgklm"},
        {"usmarc", 2, "msi"},  {"cnmarc", 2, "ms"},  {"usmarc", 5, " 175"},       {"usmarc-rus", 5, "147"},
        {"cnmarc", 5, " 134"}, {"cnmarc", 4, " "},   {"usmarc-rus", 6, "i"},      {"other", 6, " "},
        {"other", 5, " 175"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(c.format, c.position), QString::fromUtf8(c.codes)) << c.format << " " << c.position;
    EXPECT_EQ(LeaderModel::codeList("usmarc", 6).first(), QStringLiteral("a<=>AACR2"));
}

TEST(LeaderModelTest, TicksWriteOnlyTheirPosition)
{
    // With no text given, the model starts from the format's default "nam  4i". Position 5 holds
    // "4", the second code of "147", hence index 1.
    LeaderModel rus("usmarc-rus");
    EXPECT_EQ(rus.matchingEntry(5), 1); // "4"
    EXPECT_EQ(rus.matchingEntry(6), 0); // "i"
    LeaderModel m("usmarc", "cxm  zq");
    EXPECT_EQ(m.matchingEntry(3), 0);  // a blank ticks "#"
    EXPECT_EQ(m.matchingEntry(5), -1); // "z" is in no entry
    // Free text is taken as it stands, even with characters that no list offers. Ticking then
    // replaces one character: index 3 of "typed!!" turns from "e" to "a", and the "#" entry writes
    // a space there.
    m.setText("typed!!");
    m.applyEntry(3, "a<=>档案控制");
    EXPECT_EQ(m.text(), QStringLiteral("typad!!"));
    EXPECT_EQ(m.positionText(3), QStringLiteral("a"));
    m.applyEntry(3, "#<=>无特定的控制类型");
    EXPECT_EQ(m.text(), QStringLiteral("typ d!!"));
    // Text shorter than the ticked position is filled with blanks up to it, and result() gives
    // seven characters whatever the length: "n" becomes "n s    ", and longer text is cut after
    // the seventh.
    LeaderModel shortText("usmarc", "n");
    shortText.applyEntry(2, "s<=>连续出版物");
    EXPECT_EQ(shortText.result(), QStringLiteral("n s    "));
    shortText.setText("nam   a and more");
    EXPECT_EQ(shortText.result(), QStringLiteral("nam   a"));
}

TEST(SpecialCharGridTest, RangeListsGiveTheCharacters)
{
    struct Case
    {
        int kind;
        int sub;
        int count;
        char16_t first;
        char16_t last;
    };
    const Case cases[] = {
        {0, 0, 433, u' ', u'\u1EF9'},
        {7, 0, 211, u'\u02C6', u'\u256C'},
        {7, 7, 105, u'\u2500', u'\u256C'},
        {1, 0, 73, u'\u037E', u'\u03CE'},
    };
    for (const Case& c : cases) {
        const QStringList chars = SpecialCharGrid::characters(SpecialCharGrid::rangeList(c.kind, c.sub));
        EXPECT_EQ(chars.size(), c.count) << c.kind << "," << c.sub;
        EXPECT_EQ(chars.first(), QString(QChar(c.first)));
        EXPECT_EQ(chars.last(), QString(QChar(c.last)));
    }
    // 433 characters fill 30 rows of 14 and leave 13 over, so a partly filled last row must be
    // counted.
    EXPECT_EQ(SpecialCharGrid::rowCount(433), 31);
    EXPECT_EQ(433 % SpecialCharGrid::kColumns, 13);
    // Characters found in more than one range of a list are kept each time; removing duplicates
    // would alter the counts.
    EXPECT_EQ(SpecialCharGrid::characters(SpecialCharGrid::rangeList(6, 3)).count(QString(QChar(8741))), 2);
    EXPECT_EQ(SpecialCharGrid::subKinds(4).size(), 6);
    EXPECT_TRUE(SpecialCharGrid::subKinds(1).isEmpty());
    // An unknown kind falls back to kind 0.
    EXPECT_EQ(SpecialCharGrid::rangeList(-1, 0), SpecialCharGrid::rangeList(0, 0));
}

TEST(SpecialCharGridTest, UserSetsInStoreOrderEightToARow)
{
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath("settings.db"));
    EXPECT_FALSE(SpecialCharGrid::hasRegisterSets(store));
    // The names are written out of alphabetical order on purpose: rows must follow the order of
    // writing. A Member entry's name points to the section that holds the characters, and its
    // value is the label.
    store.writeSetting(platform::kClientKey, "SpecialChar\\Member", "zz", "数学");
    store.writeSetting(platform::kClientKey, "SpecialChar\\Member", "aa", "空集");
    store.writeSetting(platform::kClientKey, "SpecialChar\\Member", "mm", "音标");
    store.writeSetting(platform::kClientKey, "SpecialChar\\zz", "chars", "±×÷≠≤≥∞∑√");
    store.writeSetting(platform::kClientKey, "SpecialChar\\mm", "chars", "ɑəɡ");
    const QList<SpecialCharGrid::RegisterRow> rows = SpecialCharGrid::registerRows(store);
    // Nine characters under zz need two rows, eight and one, the second labelled "1". The set aa
    // has no characters but still takes a row, and mm takes one, which makes four.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].label, QStringLiteral("数学"));
    EXPECT_EQ(rows[0].cells.join(""), QStringLiteral("±×÷≠≤≥∞∑"));
    EXPECT_EQ(rows[1].label, QStringLiteral("1"));
    EXPECT_EQ(rows[1].cells.join(""), QStringLiteral("√"));
    EXPECT_EQ(rows[2].label, QStringLiteral("空集"));
    EXPECT_EQ(rows[2].cells.join(""), QString());
    EXPECT_EQ(rows[3].cells.join(""), QStringLiteral("ɑəɡ"));
    EXPECT_TRUE(SpecialCharGrid::hasRegisterSets(store));
}

TEST(SpecialCharGridTest, InsertingPutsTheCharacterAtTheCaretAndMovesPastIt)
{
    // The caret is read and written through the pointer. If it stayed at 0 after "é", the next
    // insertion would give "ßéabc".
    int caret = 0;
    QString text = SpecialCharGrid::insertAt("abc", &caret, "é");
    EXPECT_EQ(text, QStringLiteral("éabc"));
    text = SpecialCharGrid::insertAt(text, &caret, "ß");
    EXPECT_EQ(text, QStringLiteral("éßabc"));
    EXPECT_EQ(caret, 2);
    // A caret beyond the end is treated as the end, so the character is appended.
    caret = 99;
    EXPECT_EQ(SpecialCharGrid::insertAt("ab", &caret, "x"), QStringLiteral("abx"));
}

} // namespace
