#pragma once
// Decides how to cut the sentence where several lexicon words start at the
// current position. It looks ahead over up to seven passes (each starting
// after the shorter word of the pass before), tells an overlap ("AB|C" or
// "A|BC") from a combination ("AB" or "A|B"), and resolves it by hand-written
// tag rules or, for a chain of overlaps, by the tag-sequence score of every
// cut. It owns only the look-ahead state of the ambiguity at hand; its lists
// are sized for all seven passes, so no chain overflows them.

#include "segmenter/CandidateSet.h"
#include "segmenter/TagText.h"

#include <array>
#include <string_view>

namespace wordfen {

class SentenceSegmenter;
class StatisticalTagger;

class AmbiguityResolver
{
public:
    AmbiguityResolver(SentenceSegmenter& segmenter, StatisticalTagger& tagger);

    // Emits one or more words from the current position; false when an emit
    // failed.
    bool resolve();

private:
    static constexpr int kPasses = 7;
    static constexpr int kPositions = 2 * kPasses + 1;

    enum class Kind { None, Overlap, Combination };
    struct Recorded
    {
        int start;
        int end;
        TagText tags;
    };

    Kind detect();
    void addPosition(int offset);
    void record(int start, int end, std::string_view tags);
    const Recorded* recorded(int start, int end) const;

    int overlapChoice();
    int singleOverlapChoice();
    int combinationChoice();
    int combinationRules();
    int specialPair(int decision);
    void pathSearch();
    void walkPaths(int from, int depth);
    bool emitBestPath();

    // Helpers of the rules.
    bool sp(char x, char y) const;
    bool lp(char x, char y) const;
    std::string_view textAt(int offset, int chars) const;
    bool hasPrev() const;
    std::string_view prevText() const;
    std::string_view prevTags() const;
    std::string_view tagsA(int n) const { return m_rows[0].tagsOf(n); }
    std::string_view tagsB(int n) const { return m_rows[1].tagsOf(n); }
    std::string_view tagsC(int n) const { return m_rows[2].tagsOf(n); }

    SentenceSegmenter& m_segmenter;
    StatisticalTagger& m_tagger;

    std::size_t m_p0 = 0;
    std::array<CandidateSet, 3> m_rows;
    CandidateSet m_scratch;
    std::array<int, 3> m_longest{};
    std::array<int, 3> m_second{};
    int m_overlaps = 0;
    std::array<int, kPositions + 1> m_positions{};
    int m_positionCount = 0;
    std::array<Recorded, 2 * kPasses> m_recorded{};
    int m_recordedCount = 0;
    TagText m_tail;
    bool m_fromPathSearch = false;

    // Path search: the path being walked and the best one so far.
    std::array<int, kPositions + 1> m_path{};
    std::array<int, kPositions + 1> m_bestPath{};
    int m_bestLength = 0;
    double m_bestScore = -1.0;
    std::array<std::string_view, kPositions + 3> m_sequence{};
};

} // namespace wordfen
