// The statistical tagger: transition smoothing, word-tag probabilities, the
// neighbour guess for untagged words and the Viterbi choice.

#include "SegmenterTestSupport.h"

#include "segmenter/StatisticalTagger.h"
#include "segmenter/TagStatistics.h"
#include "segmenter/WordTable.h"

#include <array>

using namespace wordfen;
using namespace wordfen::test;

namespace {

using Matrix = std::array<std::array<int, 29>, 29>;

int index(char tag)
{
    return TagStatistics::tagIndex(std::string_view(&tag, 1));
}

std::string text(const Matrix& m)
{
    std::string out;
    for (const auto& row : m) {
        for (int c : row)
            out += std::to_string(c) + " ";
        out += "\n";
    }
    return out;
}

Matrix filled(int value)
{
    Matrix m;
    for (auto& row : m)
        row.fill(value);
    return m;
}

} // namespace

TEST(SegmenterTagger, RowsAboveThirtyAreSmoothed)
{
    Matrix m = filled(1);
    // Row a: total 31 with one zero cell; row b: total 30 with one zero cell.
    m[index('a')][index('z')] = 0;
    m[index('a')][index('b')] = 4;
    m[index('b')][index('z')] = 0;
    m[index('b')][index('b')] = 3;
    TagStatistics stats;
    ErrorLog errors;
    stats.loadMatrix(text(m), "matrix.stt", errors);
    ASSERT_EQ(errors.count(), 0);
    EXPECT_DOUBLE_EQ(stats.transition("a", "z"), 1.0 / 31);
    EXPECT_DOUBLE_EQ(stats.transition("a", "b"), 4.0 / 31 - (1.0 / 31) * 4.0 / 31);
    double sum = 0.0;
    for (int j = 0; j < 29; ++j) {
        const double c = j == index('z') ? 0 : j == index('b') ? 4 : 1;
        sum += c == 0 ? 1.0 / 31 : c / 31 - (1.0 / 31) * c / 31;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(stats.transition("b", "z"), 1e-8);
    EXPECT_DOUBLE_EQ(stats.transition("b", "b"), 3.0 / 30);
    // Morpheme tags are not in the tag set; the edges are.
    EXPECT_DOUBLE_EQ(stats.transition("Ng", "a"), 1e-8);
    EXPECT_DOUBLE_EQ(stats.transition("^", "$"), 1.0 / 29);
}

TEST(SegmenterTagger, WordProbabilities)
{
    Matrix m = filled(0);
    m[index('n')][index('a')] = 1000;
    m[index('v')][index('a')] = 1000;
    TagStatistics stats;
    ErrorLog errors;
    stats.loadMatrix(text(m), "matrix.stt", errors);
    stats.loadWordTags(gbk("x 把 n 3 v 7 #\nx 被 p 0 #\n"), "ambiwt.stt", errors);
    ASSERT_EQ(errors.count(), 0);
    EXPECT_DOUBLE_EQ(stats.wordProbability(gbk("把"), "n"), 0.3);
    EXPECT_DOUBLE_EQ(stats.wordProbability(gbk("把"), "v"), 0.7);
    EXPECT_DOUBLE_EQ(stats.wordProbability(gbk("把"), "p"), 1.0);
    EXPECT_DOUBLE_EQ(stats.wordProbability(gbk("被"), "p"), 1e-8);
    EXPECT_DOUBLE_EQ(stats.wordProbability(gbk("书"), "n"), 1.0);
}

TEST(SegmenterTagger, UnknownWordBetweenVerbAndParticle)
{
    Matrix m = filled(1);
    m[index('v')][index('n')] = 50; // n follows v best
    m[index('d')][index('u')] = 50; // d precedes u best
    m[index('n')][index('u')] = 20;
    TagStatistics stats;
    ErrorLog errors;
    stats.loadMatrix(text(m), "matrix.stt", errors);
    WordTable words(8);
    StatisticalTagger tagger(stats, words, 8);
    TagText guess;
    tagger.neighbourGuess("v", "u", guess);
    EXPECT_EQ(guess.view(), "n-d");
    tagger.neighbourGuess("", "u", guess);
    EXPECT_EQ(guess.view(), "");

    LexiconFolder folder({{"UsrLex0", "吃 v\n了 u\n"}, {"matrix.stt", text(m)}});
    LoadedSegmenter s(folder);
    ASSERT_TRUE(s.loaded);
    // v n u scores 50/78 x 20/48 against v d u at 1/78 x 50/78.
    EXPECT_EQ(s.tagged("吃饕餮了"), "吃/v 饕餮/n 了/u");
}
