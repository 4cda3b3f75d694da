#pragma once
// Joins a prefix or suffix character to its neighbour (老王, 科学家, 小伙子)
// and gives the joined word its tag; a prefix or suffix that stays alone
// loses the prefix tag h or the suffix tag k. It owns nothing: the word table
// is the caller's and the affix rows and special-suffix chains are the
// loaded data.

#include <cstddef>
#include <string_view>

namespace wordfen {

class RowTable;
class SuffixChains;
class WordTable;

class AffixRules
{
public:
    AffixRules(WordTable& words, const RowTable& prefixes, const RowTable& suffixes, const SuffixChains& chains);

    // The rules for word i when it is one character.
    void apply(int i);

private:
    void prefixRule(int a, std::size_t row);
    void suffixRule(int a, std::size_t row);
    bool personSuffix(int a, std::size_t row);
    bool abstractSuffix(int a, std::size_t row);
    bool unitSuffix(int a, std::size_t row);
    bool otherSuffix(int a, std::size_t row);
    bool hasContextTag(int i, const RowTable& table, std::size_t row) const;
    bool mergeWithRow(int i, int n, const RowTable& table, std::size_t row);

    WordTable& m_words;
    const RowTable& m_prefixes;
    const RowTable& m_suffixes;
    const SuffixChains& m_chains;
};

} // namespace wordfen
