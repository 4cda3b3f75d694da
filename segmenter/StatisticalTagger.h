#pragma once
// Chooses one tag for every word that still has several (or none): a Viterbi
// search over each run of such words between its two neighbours, scored by
// tag-bigram transitions and word-tag probabilities, after untagged words get
// a guess from their neighbours. The same search without word probabilities
// scores the tag sequences of candidate cuts. It owns the lattice, sized once
// for a whole sentence, so no run is too long and nothing allocates per
// sentence; the word table and statistics are the caller's.

#include "segmenter/TagText.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace wordfen {

class TagStatistics;
class WordTable;

class StatisticalTagger
{
public:
    StatisticalTagger(const TagStatistics& statistics, WordTable& words, std::size_t maxWords);

    // Tags every run of words with an empty or several-element tag string.
    void tagAmbiguousSpans();
    // The best final score over the sequence of tag strings.
    double sequenceScore(const std::string_view* sequence, std::size_t count);
    // A tag string for an untagged word from its neighbours' tag strings.
    void neighbourGuess(std::string_view prev, std::string_view next, TagText& out) const;

private:
    struct Cell
    {
        int word;
        std::string_view text;
        int back;
        double score;
    };

    void buildLattice(const std::string_view* sequence, std::size_t count, int firstWord);
    void viterbi(bool withWordProbabilities);
    void tagSpan(int start, int end);
    std::size_t columnSize(std::size_t k) const { return m_columns[k + 1] - m_columns[k]; }
    Cell& cell(std::size_t k, std::size_t c) { return m_cells[m_columns[k] + c]; }

    const TagStatistics& m_statistics;
    WordTable& m_words;
    std::vector<Cell> m_cells;
    std::vector<std::size_t> m_columns; // start of each column in m_cells, and one past the last
    std::vector<std::string_view> m_sequence;
};

} // namespace wordfen
