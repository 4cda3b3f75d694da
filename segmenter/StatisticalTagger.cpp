/*
 * The lattice lies flat in m_cells, one column per word, with m_columns holding the column
 * offsets. buildLattice fills it and viterbi scores it from left to right. After that,
 * sequenceScore reads the best value of the last column, while tagSpan follows the back links and
 * writes the chosen tags into the word table. Both entry points overwrite the same lattice, so its
 * contents are good only until the next build.
 */
#include "segmenter/StatisticalTagger.h"

#include "segmenter/TagStatistics.h"
#include "segmenter/WordTable.h"

namespace wordfen {

StatisticalTagger::StatisticalTagger(const TagStatistics& statistics, WordTable& words, std::size_t maxWords)
    : m_statistics(statistics), m_words(words)
{
    // Every column of a whole sentence and its two edges, each split into as
    // many parts as a tag string can hold.
    m_cells.reserve((maxWords + 2) * (TagText::kCapacity / 2 + 1));
    // One more than the number of columns, because buildLattice closes the list with an end
    // offset.
    m_columns.reserve(maxWords + 3);
    m_sequence.reserve(maxWords + 2);
}

// Splits each tag string at "-" into the cells of one column: "n-v" gives the cells "n" and "v".
// Cells hold views, not copies, so the tag strings must outlive the use of the lattice. Words are
// numbered from firstWord, which is -1 for the "^" context of a span that opens the sentence;
// viterbi starts at column 1 and so never looks that word up.
void StatisticalTagger::buildLattice(const std::string_view* sequence, std::size_t count, int firstWord)
{
    m_cells.clear();
    m_columns.clear();
    for (std::size_t k = 0; k < count; ++k) {
        m_columns.push_back(m_cells.size());
        const int word = firstWord + static_cast<int>(k);
        std::string_view rest = sequence[k];
        // An empty tag string is one empty cell, so that every column has one.
        for (;;) {
            const std::size_t dash = rest.find('-');
            m_cells.push_back(Cell{word, rest.substr(0, dash), -1, 1.0});
            if (dash == std::string_view::npos)
                break;
            rest.remove_prefix(dash + 1);
        }
    }
    // Lets columnSize subtract neighbouring offsets for the last column too.
    m_columns.push_back(m_cells.size());
}

// Column 0 keeps its initial score of 1.0. Every later cell takes the predecessor with the largest
// product of score and transition: with scores 0.5 and 0.2 and transitions 0.1 and 0.4, the
// products are 0.05 and 0.08, so back becomes 1.
void StatisticalTagger::viterbi(bool withWordProbabilities)
{
    const std::size_t columns = m_columns.size() - 1;
    for (std::size_t k = 1; k < columns; ++k)
        for (std::size_t c = 0; c < columnSize(k); ++c) {
            Cell& to = cell(k, c);
            double best = m_statistics.transition(cell(k - 1, 0).text, to.text) * cell(k - 1, 0).score;
            int back = 0;
            for (std::size_t m = 1; m < columnSize(k - 1); ++m) {
                const double s = m_statistics.transition(cell(k - 1, m).text, to.text) * cell(k - 1, m).score;
                // Strictly greater, so on a tie the element listed first in the tag string wins.
                if (s > best) {
                    best = s;
                    back = static_cast<int>(m);
                }
            }
            to.back = back;
            to.score = withWordProbabilities ? best * m_statistics.wordProbability(m_words.text(to.word), to.text)
                                             : best;
        }
}

// The sequence must have at least one entry, since the last column is read unconditionally. A
// single entry scores 1.0. The word numbers from 0 are placeholders, as word probabilities are
// switched off.
double StatisticalTagger::sequenceScore(const std::string_view* sequence, std::size_t count)
{
    buildLattice(sequence, count, 0);
    viterbi(false);
    const std::size_t last = m_columns.size() - 2;
    double best = 0.0;
    for (std::size_t c = 0; c < columnSize(last); ++c)
        best = c == 0 || cell(last, c).score > best ? cell(last, c).score : best;
    return best;
}

// Adds one letter for each element of prev, then one for each element of next, so "n-v" before and
// "u" after give three letters, possibly with repeats. An empty prev leaves the guess empty.
void StatisticalTagger::neighbourGuess(std::string_view prev, std::string_view next, TagText& out) const
{
    out.clear();
    if (prev.empty())
        return;
    auto bestLetter = [this](std::string_view element, bool after) {
        // The last byte stands for the element: "Ng" is looked up as "g", because tagIndex has no
        // index for a capital letter.
        const std::string_view c = element.empty() ? element : element.substr(element.size() - 1);
        char best = 'a';
        // Below any probability, so 'a' is taken first and stays when all letters score the same.
        double bestP = -1.0;
        for (char t = 'a'; t <= 'z'; ++t) {
            const std::string_view tv(&t, 1);
            const double p = after ? m_statistics.transition(c, tv) : m_statistics.transition(tv, c);
            if (p > bestP) {
                bestP = p;
                best = t;
            }
        }
        return best;
    };
    auto addAll = [&](std::string_view tags, bool after) {
        for (;;) {
            const std::size_t dash = tags.find('-');
            const char letter = bestLetter(tags.substr(0, dash), after);
            if (!out.appendElement(std::string_view(&letter, 1)) || dash == std::string_view::npos)
                return;
            tags.remove_prefix(dash + 1);
        }
    };
    addAll(prev, true);
    if (!next.empty())
        addAll(next, false);
}

void StatisticalTagger::tagAmbiguousSpans()
{
    int i = 0;
    const int count = m_words.count();
    while (i < count) {
        const std::string_view t = m_words.tags(i);
        if (!t.empty() && !hasDash(t)) {
            ++i;
            continue;
        }
        const int start = i;
        for (; i < count; ++i) {
            const std::string_view tags = m_words.tags(i);
            if (tags.empty()) {
                const std::string_view prev = i > 0 ? m_words.tags(i - 1) : std::string_view("^");
                const std::string_view next = i + 1 < count ? m_words.tags(i + 1) : std::string_view("$");
                TagText guess;
                neighbourGuess(prev, next, guess);
                // Stored at once, so a following untagged word finds this guess as its left
                // neighbour. The guessed word stays in the span even when the guess is a single
                // letter.
                m_words.tagText(i) = guess;
            } else if (!(hasDash(tags) && tags.size() >= 3)) {
                break;
            }
        }
        if (i == start) {
            ++i; // a word like "n-" ends its own span before it begins
            continue;
        }
        tagSpan(start, i - 1);
    }
}

// The words on both sides of the span serve as fixed context columns, with "^" or "$" at the
// sentence edges.
void StatisticalTagger::tagSpan(int start, int end)
{
    m_sequence.clear();
    m_sequence.push_back(start > 0 ? m_words.tags(start - 1) : std::string_view("^"));
    for (int w = start; w <= end; ++w)
        m_sequence.push_back(m_words.tags(w));
    m_sequence.push_back(end + 1 < m_words.count() ? m_words.tags(end + 1) : std::string_view("$"));
    buildLattice(m_sequence.data(), m_sequence.size(), start - 1);
    viterbi(true);
    // Back from the first cell of the closing context to the span's first word.
    std::size_t k = m_sequence.size() - 1;
    int back = cell(k, 0).back;
    for (int w = end; w >= start; --w) {
        // A back link is an index into the column before its own, so k must step down before the
        // link is used.
        --k;
        const Cell& chosen = cell(k, static_cast<std::size_t>(back));
        back = chosen.back;
        m_words.tagText(w).assign(chosen.text);
    }
}

} // namespace wordfen
