// The segmenter's lexicon folder as the build ships it: it loads without a
// counted error, every file keeps within the table limits and the sort order
// the library's format sets (so the data also serves a reader that keeps
// them strictly), and everyday sentences come out in sensible words.

#include "SegmenterTestSupport.h"
#include "segmenter/DataScanner.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using wordfen::DataScanner;
using wordfen::test::gbk;
using wordfen::test::utf8;

const std::string kFolder = LEXICON_FOLDER;

std::string fileBytes(const std::string& name)
{
    std::string data;
    EXPECT_TRUE(wordfen::readDataFile(kFolder + name, &data)) << name;
    return data;
}

struct LexiconLimits
{
    const char* name;
    std::size_t entries; // fewer than this
    std::size_t firsts;  // first characters, fewer than this
    std::size_t wordBytes;
};

TEST(LexiconShipped, LexiconsKeepTheTableLimitsAndOrder)
{
    const LexiconLimits lexicons[] = {{"UsrLex0", 80000, 5000, 8}, {"UsrLex1", 8000, 3000, 32}};
    for (const LexiconLimits& limits : lexicons) {
        SCOPED_TRACE(limits.name);
        const std::string data = fileBytes(limits.name);
        DataScanner scanner(data);
        std::string_view word;
        std::string_view tags;
        std::set<std::string> firsts;
        std::size_t entries = 0;
        std::string previous;
        while (scanner.nextLexiconToken(&word) && scanner.nextLexiconToken(&tags)) {
            ++entries;
            ASSERT_TRUE(word.size() >= 2 && word.size() % 2 == 0 && word.size() <= limits.wordBytes) << utf8(word);
            ASSERT_TRUE(!tags.empty() && tags.size() <= 16) << utf8(word);
            ASSERT_LE(previous, std::string(word)) << "not in byte order at " << utf8(word);
            previous = word;
            firsts.insert(std::string(word.substr(0, 2)));
        }
        EXPECT_GT(entries, 0u);
        EXPECT_LT(entries, limits.entries);
        EXPECT_LT(firsts.size(), limits.firsts);
    }
}

struct RowLimits
{
    const char* name;
    int fields;
    std::size_t rows; // at most
};

TEST(LexiconShipped, RuleFilesKeepTheirRowLimitsAndOrder)
{
    // Rows the library's tables hold, counting the slot the read at the end
    // of the file takes.
    const RowLimits files[] = {{"pre.txt", 3, 18},    {"suf.txt", 3, 48},    {"maa.txt", 2, 698},
                               {"maabb.txt", 2, 298}, {"a_abb.txt", 1, 198}, {"aliab.txt", 1, 98}};
    for (const RowLimits& limits : files) {
        SCOPED_TRACE(limits.name);
        const std::string data = fileBytes(limits.name);
        DataScanner scanner(data);
        std::vector<std::string> keys;
        std::string_view field;
        int column = 0;
        while (scanner.nextString(&field)) {
            if (column == 0)
                keys.emplace_back(field);
            column = (column + 1) % limits.fields;
        }
        EXPECT_EQ(column, 0) << "a row with too few fields";
        EXPECT_GT(keys.size(), 0u);
        EXPECT_LE(keys.size(), limits.rows);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "rows not in byte order";
    }
    // At most five special-suffix chains, each ended by "$".
    const std::string chains = fileBytes("spec.dat");
    DataScanner scanner(chains);
    std::string_view token;
    int ends = 0;
    while (scanner.nextString(&token))
        ends += token == "$";
    EXPECT_GT(ends, 0);
    EXPECT_LE(ends, 5);
}

std::string words(wordfen::Segmenter& segmenter, const std::string& text)
{
    std::string out;
    segmenter.segmentText(gbk(text), wordfen::OutputStyle{false, "/", " "}, out);
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return utf8(out);
}

TEST(LexiconShipped, LoadsCleanlyAndSegmentsEverydaySentences)
{
    wordfen::Segmenter segmenter;
    ASSERT_TRUE(segmenter.load(kFolder));
    EXPECT_TRUE(segmenter.loadErrors().empty()) << segmenter.loadErrors().front();
    const std::pair<const char*, const char*> sentences[] = {
        {"我们是中国人民的好朋友。", "我们 是 中国 人民 的 好 朋友 。"},
        {"图书馆的编目员使用计算机进行文献著录。", "图书馆 的 编目员 使用 计算机 进行 文献 著录 。"},
        // Prefix and surname, suffix after a noun, reduplicated forms.
        {"老王在银行工作。", "老王 在 银行 工作 。"},
        {"科学家们高高兴兴地来到了北京大学。", "科学家们 高高兴兴 地 来到 了 北京大学 。"},
        {"绿油油的麦田里走来一个糊里糊涂的小伙子。", "绿油油 的 麦田 里 走来 一个 糊里糊涂 的 小伙子 。"},
    };
    for (const auto& [text, expected] : sentences)
        EXPECT_EQ(words(segmenter, text), expected);
}

} // namespace
