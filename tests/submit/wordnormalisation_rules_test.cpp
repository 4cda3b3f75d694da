// Comparing history words with record values through the replacement lists
// of the settings: blocks chosen by high byte and low-byte range, marker
// characters passed over, case folded, the flat list's replacements, and
// lists that are broken are passed over rather than ending the comparison.

#include "submit/WordNormalisation.h"

#include "ValidationTestSupport.h"

#include <gtest/gtest.h>

using submit::WordNormalisation;

namespace {

class Words : public testing::Test
{
protected:
    void SetUp() override
    {
        // à é ï in one block of high byte 0 (ï is a marker), ð ñ in a second
        // block of the same high byte; two broken entries come first, and a
        // later block for é (first by name, last in the store) is never chosen.
        ASSERT_TRUE(world.importReg(QStringLiteral("[SpecialRep]\n"
                                                   "CharList=ß,ø\n"
                                                   "RepList=S\n"
                                                   "[SpecialRep\\Member]\n"
                                                   "NoNumber=zero\n"
                                                   "BadBytes=0\n"
                                                   "Latin=0\n"
                                                   "Eth=0\n"
                                                   "AnotherLatin=0\n"
                                                   "[SpecialRep\\BadBytes]\n"
                                                   "CharList=x,0,250,0\n"
                                                   "RepList=q\n"
                                                   "[SpecialRep\\NoNumber]\n"
                                                   "CharList=224,0,250,0\n"
                                                   "RepList=q|q\n"
                                                   "[SpecialRep\\Latin]\n"
                                                   "CharList=224,0,233,0,239,0\n"
                                                   "RepList=A|E|?\n"
                                                   "[SpecialRep\\Eth]\n"
                                                   "CharList=240,0,241,0\n"
                                                   "RepList=d|n|extra\n"
                                                   "[SpecialRep\\AnotherLatin]\n"
                                                   "CharList=233,0\n"
                                                   "RepList=o\n")));
    }
    validationtest::StoreWorld world;
    WordNormalisation words{world.store()};
};

TEST_F(Words, ReplacementsFromTheTwoLists)
{
    const char* cases[][3] = {
        // character, block replacement, flat replacement
        {"é", "e", "é"}, {"à", "a", "à"}, {"ï", "?", "ï"},
        {"ñ", "n", "ñ"}, {"ð", "d", "ð"}, {"É", "É", "É"}, // below the block's range
        {"x", "x", "x"}, {"", "", ""},    {"ß", "ß", "s"}, // the flat list, lower-cased
        {"ø", "ø", "ø"},                                   // listed without a replacement: passed over
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words.replacecodedchar(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
        EXPECT_EQ(words.replacelistedchar(QString::fromUtf8(c[0])), QString::fromUtf8(c[2])) << c[0];
    }
    EXPECT_EQ(words.replacecodedchar(QString::fromUtf8("éx")), QStringLiteral("e"));
}

TEST_F(Words, Comparisons)
{
    enum Kind { Equals, StartsWith, Contains };
    const struct
    {
        Kind kind;
        const char* stored;
        const char* value;
        bool result;
    } cases[] = {
        {Equals, "abc", "ABC", true},
        {Equals, "abc", "abd", false},
        {Equals, "ab", "aïb", true}, // the marker character is skipped
        {Equals, "cafe", "café", true},
        {Equals, "cafe", "CAFÉ", true}, // É folds to é, then to e
        {Equals, "cafe", "cafex", false},
        {Equals, "stras", "straß", true}, // the flat replacement in the stored word
        {Equals, "", "", true},
        {Equals, "", "ï", true},
        {Equals, "", "a", false},
        {StartsWith, "ab", "abc", true},
        {StartsWith, "", "x", true},
        {StartsWith, "abc", "ab", false},
        {StartsWith, "cafe", "Café au lait", true},
        {StartsWith, "cb", "abc", false},
        {Contains, "of china", "History of China", true},
        {Contains, "ï", "abc", true}, // a stored word that normalises to nothing
        {Contains, "ï", "ï", false},
        {Contains, "stra", "straß", true}, // the flat character dropped on both sides
        {Contains, "stras", "straß", false},
        {Contains, "nino", "NIÑO", true},
        {Contains, "xyz", "abc", false},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        const QString value = QString::fromUtf8(c.value);
        const bool got = c.kind == Equals       ? words.wordequals(stored, value)
                         : c.kind == StartsWith ? words.wordstartswith(stored, value)
                                                : words.wordcontains(stored, value);
        EXPECT_EQ(got, c.result) << c.kind << " " << c.stored << " / " << c.value;
    }
}

TEST(WordsWithoutLists, CaseFoldingOnly)
{
    validationtest::StoreWorld world;
    const WordNormalisation words(world.store());
    EXPECT_TRUE(words.wordequals(QStringLiteral("abc"), QStringLiteral("ABC")));
    EXPECT_FALSE(words.wordequals(QStringLiteral("abc"), QStringLiteral("abd")));
    EXPECT_EQ(words.replacecodedchar(QString::fromUtf8("é")), QString::fromUtf8("é"));
    EXPECT_EQ(words.replacelistedchar(QStringLiteral("a")), QStringLiteral("a"));
}

} // namespace
