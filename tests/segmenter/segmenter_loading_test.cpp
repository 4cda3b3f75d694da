// Reading the lexicons and data files: the token reader, joined tag strings,
// the user lexicons, every missing-file rule and the limits of the rule tables.

#include "SegmenterTestSupport.h"

#include "segmenter/Lexicon.h"

#include <algorithm>

using namespace wordfen;
using namespace wordfen::test;

namespace {

// Matches a fragment, so a case names only the file or phrase it cares about. The two calls must
// hand back the same container, or begin and end would not belong together.
bool hasError(const Segmenter& s, std::string_view part)
{
    return std::any_of(s.loadErrors().begin(), s.loadErrors().end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
}

// Needs a non-empty UTF-8 word. The GBK form's first two bytes select the range that is searched;
// for a one-byte word the second is the string's terminating zero.
std::string lookup(Lexicon& lexicon, std::string_view utf8Word)
{
    const std::string word = gbk(utf8Word);
    std::string_view tags;
    // Without the casts, GBK bytes from 0x80 up would turn negative wherever char is signed.
    const auto& range = lexicon.range(static_cast<unsigned char>(word[0]), static_cast<unsigned char>(word[1]));
    // The marker keeps a missing word apart from one that is present with an empty tag string.
    return lexicon.lookup(word, range, &tags) ? std::string(tags) : std::string("<absent>");
}

} // namespace

TEST(SegmenterLexicon, ReadsTokensCommentsAndJoinedTags)
{
    ErrorLog errors;
    Lexicon lexicon;
    // The three 会 rows end as one entry, n-v: the repeated n is dropped, and the tags do not keep
    // the order of the rows, where v came first.
    lexicon.load(gbk("中国 n // a comment to the end of the line\n"
                     "/* a comment\n   across lines */ 人民 n\n"
                     "会 v 会 n 会 n\n"
                     "人 n 人 n\n"
                     "a/b n\n"
                     "中华人民共和国 ns\n"),
                 "UsrLex0", errors);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(lookup(lexicon, "中国"), "n");
    EXPECT_EQ(lookup(lexicon, "人民"), "n");
    EXPECT_EQ(lookup(lexicon, "会"), "n-v");
    EXPECT_EQ(lookup(lexicon, "人"), "n");
    EXPECT_EQ(lookup(lexicon, "a/b"), "n");             // a lone "/" is part of its token
    EXPECT_EQ(lookup(lexicon, "中华人民共和国"), "ns"); // long words stay whole
    // The longest length counts characters, not bytes: 中华人民共和国 is 7 characters in 14 GBK bytes,
    // and outdoes 中国 in the same range.
    EXPECT_EQ(
        lexicon.range(static_cast<unsigned char>(gbk("中")[0]), static_cast<unsigned char>(gbk("中")[1])).longest,
        7u);
}

TEST(SegmenterLexicon, SkipsRowsWiderThanTheirFields)
{
    ErrorLog errors;
    errors.keepTexts(true);
    Lexicon lexicon;
    // 34 bytes of x make the word too wide, while the 书 row has a short word but ten joined tags.
    // The 天 row after them shows that reading goes on past a refused row.
    const std::string longWord(17 * 2, 'x');
    lexicon.load(longWord + " n\n" + gbk("书 n-v-a-d-q-m-p-c-u-y\n天 n\n"), "UsrLex0", errors);
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(errors.texts()[0], "Buffer overflow");
    EXPECT_EQ(lookup(lexicon, "书"), "<absent>");
    EXPECT_EQ(lookup(lexicon, "天"), "n");
}

TEST(SegmenterLoading, UserLexiconsComeFirstAndTheBasicOneWins)
{
    LexiconFolder folder({{"UsrLex0", "电脑 n\n"}, {"UsrLex1", "电脑 v\n网民 n\n"}, {"UsrLex3", "手机 n\n"}});
    LoadedSegmenter s(folder);
    EXPECT_TRUE(s.loaded);
    // 电脑 has a row in both files and takes the n of UsrLex0; 网民 stands only in UsrLex1, so its tag
    // proves that file was read too.
    EXPECT_EQ(s.tagged("电脑网民"), "电脑/n 网民/n");
    // UsrLex2 is missing, so UsrLex3 is never read: 手机 is one unknown word,
    // tagged by the guess the even fixture matrix gives (a).
    EXPECT_EQ(s.tagged("手机"), "手机/a");
}

TEST(SegmenterLoading, MissingFiles)
{
    struct Case
    {
        const char* file;
        bool loaded;
        // Null where the case expects no message; nothing is then checked about the errors.
        const char* error;
    };
    const Case cases[] = {
        {"UsrLex0", true, nullptr},
        {"UsrLex1", true, nullptr},
        {"pre.txt", false, "pre.txt for reading"},
        {"suf.txt", false, "suf.txt for reading"},
        {"spec.dat", false, "spec.dat for reading"},
        {"maabb.txt", false, "maabb.txt for reading"},
        {"aliab.txt", false, "aliab.txt for reading"},
        {"ambiwt.stt", false, "ambiwt.stt not exist"},
        {"matrix.stt", false, "matrix.stt not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new folder for each case, so that no file removed earlier is still missing.
        LexiconFolder folder({{"UsrLex0", "电脑 n\n"}});
        folder.remove(c.file);
        LoadedSegmenter s(folder);
        EXPECT_EQ(s.loaded, c.loaded);
        if (c.error) {
            EXPECT_TRUE(hasError(*s.segmenter, c.error));
        }
        // Whatever else failed, the lexicons were read.
        if (std::string_view(c.file) != "UsrLex0") {
            EXPECT_EQ(s.tagged("电脑"), "电脑/n");
        }
    }
}

TEST(SegmenterLoading, PrefixTableHoldsNineteenRowsAndUsesTheLast)
{
    // Nineteen characters, enough for the filler rows of the largest case (20 rows, the last being
    // 阿). Each takes three bytes in UTF-8, hence the steps of 3 below.
    const std::string filler = "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申";
    // Builds n - 1 filler rows and then the 阿 row, so 阿 is always last. Without finalBreak the
    // text ends right after ngp, which checks that an unterminated last row still counts.
    auto rows = [&](int n, bool finalBreak) {
        std::string text;
        for (int i = 0; i + 1 < n; ++i)
            text += filler.substr(3 * i, 3) + " n n\n";
        return text + "阿 n ngp" + (finalBreak ? "\n" : "");
    };
    struct Case
    {
        int rows;
        bool finalBreak;
        bool overflow;
    };
    for (const Case c :
         {Case{18, true, false}, Case{18, false, false}, Case{19, true, false}, Case{20, true, true}}) {
        SCOPED_TRACE(c.rows);
        LexiconFolder folder({{"UsrLex0", "阿 h\n姨 n\n"}, {"pre.txt", rows(c.rows, c.finalBreak)}});
        LoadedSegmenter s(folder);
        // Nineteen rows still load; the twentieth makes the whole load fail.
        EXPECT_EQ(s.loaded, !c.overflow);
        EXPECT_EQ(hasError(*s.segmenter, "Overflow in prefix list"), c.overflow);
        if (!c.overflow) {
            // Only the last row of pre.txt concerns 阿, so the joined word shows that this row was
            // kept.
            EXPECT_EQ(s.tagged("阿姨"), "阿姨/n");
        }
    }
}

TEST(SegmenterLoading, RuleRowsWiderThanTheirFieldsAreSkipped)
{
    // Each file has one row that is too wide: five joined tags for 家, six tag counts for 把, and an
    // eleven-character word in spec.dat. The rows for 师 and 被 fit.
    LexiconFolder folder({{"suf.txt", "家 n-v-a-d-q np\n师 n n\n"},
                          {"ambiwt.stt", "x 把 p 1 v 1 n 1 a 1 d 1 q 1 #\nx 被 p 1 #\n"},
                          {"spec.dat", "家 作 十二个字的很长的一个词 $\n"}});
    LoadedSegmenter s(folder);
    EXPECT_FALSE(s.loaded);
    // One error for each wide row and none for the rows that fit.
    EXPECT_EQ(s.segmenter->loadErrors().size(), 3u);
    EXPECT_TRUE(hasError(*s.segmenter, "suf.txt"));
    EXPECT_TRUE(hasError(*s.segmenter, "ambiwt.stt"));
    EXPECT_TRUE(hasError(*s.segmenter, "spec.dat"));
}

TEST(SegmenterLoading, ShortMatrixIsAnError)
{
    // Three counts are far fewer than the 29 by 29 a matrix holds.
    LexiconFolder folder({{"matrix.stt", "1 2 3\n"}});
    LoadedSegmenter s(folder);
    EXPECT_FALSE(s.loaded);
    EXPECT_TRUE(hasError(*s.segmenter, "matrix.stt"));
}

TEST(SegmenterLoading, LoadingAgainReplacesTheTables)
{
    LexiconFolder first({{"UsrLex0", "电脑 n\n"}});
    LexiconFolder second({{"UsrLex0", "网民 n\n"}});
    LoadedSegmenter s(first);
    ASSERT_TRUE(s.segmenter->load(second.path()));
    // Had the second load added to the first, 电脑 would still be n; instead it is unknown and gets
    // the guessed tag a.
    EXPECT_EQ(s.tagged("电脑网民"), "电脑/a 网民/n");
}
