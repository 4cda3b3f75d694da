#pragma once
// The lexicon words that start at one position of a sentence: for each length
// of 1 to 15 characters whether some lexicon has it and its tag string (the
// last lexicon consulted wins), the number of hits and the longest length.

#include "segmenter/TagText.h"

#include <array>
#include <string_view>

namespace wordfen {

struct CandidateSet
{
    static constexpr int kLongest = 15;

    std::array<bool, kLongest + 1> found{};
    std::array<TagText, kLongest + 1> tags{};
    int count = 0;
    int longest = 0;

    void clear()
    {
        found.fill(false);
        count = 0;
        longest = 0;
    }
    // The tag string of the word of n characters; empty when there is none.
    std::string_view tagsOf(int n) const
    {
        return n >= 1 && n <= kLongest && found[n] ? tags[n].view() : std::string_view();
    }
    // The longest found length below n; 0 when there is none.
    int longestBelow(int n) const
    {
        for (int j = n - 1; j >= 1; --j)
            if (found[j])
                return j;
        return 0;
    }
};

} // namespace wordfen
