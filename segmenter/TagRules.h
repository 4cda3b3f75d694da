#pragma once
// Narrows the tag strings that are still open ("n-v", "q-v") by hand-written
// context rules before the statistical tagger decides what is left, and joins
// pairs of verb and adjective morphemes at the end. It owns the list of
// ambiguous spans, sized for a whole sentence so that no span is dropped; the
// word table is the caller's.

#include <string_view>
#include <utility>
#include <vector>

namespace wordfen {

class WordTable;

class TagRules
{
public:
    TagRules(WordTable& words, std::size_t maxWords);

    void disambiguate();
    void mergeMorphemePairs();

private:
    // Tag string and text of word i; before the first word the tag string is
    // "^" and after the last "$".
    std::string_view tagAt(int i) const;
    void contextRules(int i);
    bool quantifierRule(int i);
    void buildSpans();
    void spanEdgeRules(int& s, int& e);
    void singleWordRule(int a, int& s);
    void pairRules(int s, int e);

    WordTable& m_words;
    std::vector<std::pair<int, int>> m_spans;
};

} // namespace wordfen
