#pragma once
// The special-suffix chains: for a suffix character, the words that take it
// (read from a file of "head word word ... $" groups). It owns copies of the
// words. A head wider than one character or a word wider than 11 bytes is a
// counted error and that string is skipped; the chain after the sixth is the
// overflow.

#include "segmenter/ErrorLog.h"

#include <string>
#include <string_view>
#include <vector>

namespace wordfen {

class SuffixChains
{
public:
    static constexpr std::size_t kChains = 6;

    void load(std::string_view data, std::string_view name, ErrorLog& errors);
    void clear() { m_chains.clear(); }
    std::size_t size() const { return m_chains.size(); }

    // Whether word stands in the chain headed by suffix.
    bool contains(std::string_view word, std::string_view suffix) const;

private:
    struct Chain
    {
        std::string head;
        std::vector<std::string> words;
    };
    std::vector<Chain> m_chains;
};

} // namespace wordfen
