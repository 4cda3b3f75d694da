// Sentences and tokens: the splitter's marks and white space, ASCII tokens,
// unknown characters, paragraph breaks, and inputs that must come out whole
// (many words, long words, long runs, long chains of overlapping words).

#include "DroppedSpace.h"
#include "SegmenterTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts the allocations of this test program, to show that segmenting does
// not allocate once the segmenter is warm. The sanitizers bring their own
// allocator, which must not be replaced.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WORDFEN_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define WORDFEN_OWN_ALLOCATOR 1
#endif

static std::atomic<long> allocations{0};

#ifndef WORDFEN_OWN_ALLOCATOR
// The replacement pairs malloc with free itself; the compiler cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

using namespace wordfen;
using namespace wordfen::test;

namespace {

const char* const kLexicon = "中国 n\n人民 n\n和 c\n人 n\n的 u\n";

// The words of the output, in GBK, paragraph breaks left out.
std::vector<std::string> outputWords(Segmenter& s, std::string_view text)
{
    std::string out;
    s.segmentText(text, OutputStyle{false, "", "\x02"}, out);
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < out.size()) {
        if (out.compare(at, 8, "\r\n\r\n    ") == 0) {
            at += 8;
            continue;
        }
        const std::size_t end = out.find('\x02', at);
        words.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string all;
    for (const std::string& w : words)
        all += w;
    return all;
}

} // namespace

TEST(SegmenterSentence, TokensAndMarks)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"3.14和1,000和10:30", "3.14/m 和/c 1,000/m 和/c 10:30/m"},
        {"a.b", "a/n ./w b/n"},
        {"ABC123def", "ABC123def/n"},
        {"2008-10-17", "2008-10-17/m"},
        {"abc,def", "abc/n ,/w def/n"},
        {"中国-abc", "中国/n -/w abc/n"},
        {"abc-def", "abc-def/n"},
        {"ab  \t cd", "ab cd/n"},
        {"中 国\t人民", "中国/n 人民/n"},
        // Full-width marks other than the listed ones are symbols (x).
        {"中国！人民？", "中国/n ！/x 人民/n ？/x"},
        {"人民；中国：", "人民/n ；/w 中国/n ：/x"},
        {"", ""},
    };
    LexiconFolder folder({{"UsrLex0", kLexicon}});
    LoadedSegmenter s(folder);
    for (const Case& c : cases)
        EXPECT_EQ(s.tagged(c.text), c.expected) << c.text;
}

// The segmenter keeps what it looked up in a sentence for the look-ahead of the
// next words; nothing of it may carry into the next sentence, whose characters
// stand at the same places.
TEST(SegmenterSentence, EverySentenceIsCutAsIfItStoodAlone)
{
    LexiconFolder folder({{"UsrLex0", "中国 n\n国人 n\n人民 n\n民和 v\n和 c\n中 f\n国 n\n人 n\n中国人 n\n"}});
    LoadedSegmenter s(folder);
    const std::vector<std::string> sentences{"中国人民和中国。", "国人民和中国人。", "人民和中国人民。",
                                             "和中国人民国人。", "中国人中国人民。", "民和国人中国和。"};
    std::string whole;
    std::string alone;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& sentence : sentences) {
            whole += sentence;
            if (!alone.empty())
                alone += ' ';
            alone += s.tagged(sentence);
        }
    }
    EXPECT_EQ(s.tagged(whole), alone);
}

TEST(SegmenterSentence, UnknownCharactersFormOneWord)
{
    LexiconFolder folder({{"UsrLex0", kLexicon}});
    LoadedSegmenter s(folder);
    EXPECT_EQ(s.tagged("饕餮中国"), "饕餮/a 中国/n");
    EXPECT_EQ(s.tagged("中国饕餮"), "中国/n 饕餮/a");
}

TEST(SegmenterSentence, ParagraphBreakFollowsTheNextSentenceWithWords)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"中国\r\n\r\n人民", "中国/n \r\n\r\n    人民/n"},
        {"\r\n\r\n中国。人民", "中国/n 。/w \r\n\r\n    人民/n"},
        {"中国。\r\n\r\n人民。中国", "中国/n 。/w 人民/n 。/w \r\n\r\n    中国/n"},
    };
    LexiconFolder folder({{"UsrLex0", kLexicon}});
    LoadedSegmenter s(folder);
    for (const Case& c : cases)
        EXPECT_EQ(s.tagged(c.text), c.expected) << c.text;
}

TEST(SegmenterSentence, NothingIsLost)
{
    std::string manyWords;
    for (int i = 0; i < 300; ++i)
        manyWords += "人(";
    std::string longRun;
    for (int i = 0; i < 40; ++i)
        longRun += "饕";
    const std::string url = "ftp-archive/pub/debian-cd/current/amd64/iso-dvd/netinst_12345";
    // Two- and three-character words at every second character: each pass of
    // the look-ahead overlaps the one before, seven passes deep.
    const std::string chain = "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午";
    std::string chainLexicon;
    for (std::size_t c = 0; c + 9 <= chain.size(); c += 6)
        chainLexicon += chain.substr(c, 6) + " n\n" + chain.substr(c, 9) + " v\n";
    // 1,001 bytes without a mark: the cut at 1,000 would split a character.
    std::string overLong = "a";
    for (int i = 0; i < 500; ++i)
        overLong += "中";

    struct Case
    {
        std::string text;
        std::size_t words;
    };
    const Case cases[] = {
        {manyWords, 600}, {longRun + "人", 2}, {url, 1},
        {chain, 0},       {overLong, 0},       {"中国 abc \r\n\r\n\t中国  。x", 0},
    };
    LexiconFolder folder({{"UsrLex0", std::string(kLexicon) + chainLexicon}});
    LoadedSegmenter s(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = gbk(c.text);
        const std::vector<std::string> words = outputWords(*s.segmenter, text);
        EXPECT_EQ(joined(words), withoutDroppedSpace(text));
        if (c.words) {
            EXPECT_EQ(words.size(), c.words);
        }
    }
}

TEST(SegmenterSentence, LongRunIsCutBetweenCharacters)
{
    LexiconFolder folder;
    LoadedSegmenter s(folder);
    // 中 is B0 D0; 丂 is 81 40, whose second byte is below 0x80.
    for (const char* character : {"中", "丂"}) {
        SCOPED_TRACE(character);
        std::string text = "a";
        for (int i = 0; i < 500; ++i)
            text += gbk(character);
        const std::vector<std::string> words = outputWords(*s.segmenter, text);
        ASSERT_EQ(words.size(), 3u);
        EXPECT_EQ(words[1].size(), 998u);
        EXPECT_EQ(words[2], gbk(character));
    }
}

TEST(SegmenterSentence, AllocatesNothingOnceWarm)
{
#ifdef WORDFEN_OWN_ALLOCATOR
    GTEST_SKIP() << "allocations are counted only without the sanitizers";
#endif
    LexiconFolder folder({{"UsrLex0", "中国 n\n人民 n\n的 u-v\n会 n-v\n中国人 n\n国人 n\n"}});
    LoadedSegmenter s(folder);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += gbk("中国人民的会饕餮3.14，abc def。\r\n\r\n中国人民中国人");
    std::string out;
    s.segmenter->segmentText(text, OutputStyle{true, "/", " "}, out);
    out.clear();
    const long before = allocations;
    ASSERT_GT(before, 0); // the counter sees this program's allocations
    s.segmenter->segmentText(text, OutputStyle{true, "/", " "}, out);
    EXPECT_EQ(allocations - before, 0);
}
