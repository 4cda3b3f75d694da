/*
 * Decides for a one-character word whether it joins its neighbour, working in place on the shared
 * word table. apply looks the word up among the prefixes and then the suffixes, and hands the
 * matching row to prefixRule or suffixRule. Fixed words and tags are tested in the code, and the
 * remaining cases compare the neighbour's tags with the row's context letters. A merge changes the
 * table, so word indexes taken before it no longer hold afterwards.
 */
#include "segmenter/AffixRules.h"

#include "segmenter/GbkWords.h"
#include "segmenter/RowTable.h"
#include "segmenter/SuffixChains.h"
#include "segmenter/WordList.h"
#include "segmenter/WordTable.h"

namespace wordfen {

namespace {

// Column numbers in an affix row: the tag letters the neighbour may have, and the tag the joined
// word receives.
constexpr int kContext = 1;
constexpr int kResult = 2;

} // namespace

AffixRules::AffixRules(WordTable& words, const RowTable& prefixes, const RowTable& suffixes,
                       const SuffixChains& chains)
    : m_words(words), m_prefixes(prefixes), m_suffixes(suffixes), m_chains(chains)
{
}

void AffixRules::apply(int i)
{
    // Text is GBK with two bytes to a Chinese character, so size 2 means one character.
    if (m_words.text(i).size() != 2)
        return;
    // find answers 0 for no match, which is why the row number doubles as the condition.
    if (const std::size_t row = m_prefixes.find(m_words.text(i)))
        prefixRule(i, row);
    // The size is tested again because prefixRule may have merged word i into a longer one, which
    // must not be treated as a suffix. The first word has nothing before it to join.
    if (i > 0 && m_words.text(i).size() == 2)
        if (const std::size_t row = m_suffixes.find(m_words.text(i)))
            suffixRule(i, row);
}

// One common letter is enough: tags "nv" match a context of "na" through n.
bool AffixRules::hasContextTag(int i, const RowTable& table, std::size_t row) const
{
    return sharesLetter(m_words.tags(i), table.field(row, kContext));
}

// Returns true every time, so a suffix rule can merge and report success in one statement.
bool AffixRules::mergeWithRow(int i, int n, const RowTable& table, std::size_t row)
{
    m_words.merge(i, n, table.field(row, kResult));
    return true;
}

// The first matching branch wins. The surname test stands ahead of the separate branches for
// kXiao, kLao and kDa, so a listed surname joins as "ngp" whatever its tags are.
void AffixRules::prefixRule(int a, std::size_t row)
{
    const int e = a + 1;
    const std::string_view w = m_words.text(a);
    const std::string_view next = m_words.text(e);
    const bool nextOne = m_words.text(e).size() == 2;
    if ((w == gbk::kDa || w == gbk::kLao || w == gbk::kXiao) && nextOne && inList(next, gbk::kSurnames)) {
        m_words.merge(a, 2, "ngp");
    } else if (w == gbk::kXiao) {
        // Fixed words come before the tests on tags. An "a" word joins only when the word after it
        // cannot be a noun, since it might otherwise describe that noun.
        if (next == gbk::kHuozi || next == gbk::kXifu)
            m_words.merge(a, 2, "np");
        else if (nextOne && m_words.tags(e) == "d")
            m_words.merge(a, 2, "ngp");
        else if (nextOne && m_words.tags(e) == "a" && !tagContains(m_words.tags(a + 2), 'n'))
            m_words.merge(a, 2, "ngp");
        else if (next == gbk::kEr || next == gbk::kSan)
            m_words.merge(a, 2, "n");
        else
            m_words.tagText(a).removeLetter('h');
    } else if (w == gbk::kLao) {
        if (nextOne && inList(next, gbk::kNumbers) && !tagContains(m_words.tags(a + 2), 'q'))
            m_words.merge(a, 2, "np");
        else
            m_words.tagText(a).removeLetter('h');
    } else if (w == gbk::kA) {
        if (nextOne)
            m_words.merge(a, 2, "ngp");
    } else if (w == gbk::kDa) {
        m_words.tagText(a).removeLetter('h');
    } else if (m_words.chars(e) >= 2 && w != gbk::kGuo && w != gbk::kZi && hasContextTag(e, m_prefixes, row)) {
        mergeWithRow(a, 2, m_prefixes, row);
    } else {
        m_words.tagText(a).removeLetter('h');
    }
}

// Picks one rule family by the first list that holds the suffix. Each family returns true only
// after it has merged, and then index a no longer names the suffix, so the k tag is touched only
// on false.
void AffixRules::suffixRule(int a, std::size_t row)
{
    const std::string_view w = m_words.text(a);
    bool merged;
    if (inList(w, gbk::kPersonSuffixes))
        merged = personSuffix(a, row);
    else if (inList(w, gbk::kAbstractSuffixes))
        merged = abstractSuffix(a, row);
    else if (inList(w, gbk::kUnitSuffixes))
        merged = unitSuffix(a, row);
    else
        merged = otherSuffix(a, row);
    if (!merged)
        m_words.tagText(a).removeLetter('k');
}

bool AffixRules::personSuffix(int a, std::size_t row)
{
    const int e = a - 1;
    const std::string_view before = m_words.text(e);
    // The length test must come before the substr: for a shorter text the unsigned subtraction
    // would wrap round and substr would throw.
    if (m_words.text(a) == gbk::kJia && before.size() >= 2 && before.substr(before.size() - 2) == gbk::kXue
        && m_words.tags(e) == "n") {
        m_words.merge(e, 2, "np");
        return true;
    }
    // Other person suffixes depend on the loaded pairs of word and suffix, not on the row's
    // context letters.
    if (m_chains.contains(before, m_words.text(a)))
        return mergeWithRow(e, 2, m_suffixes, row);
    return false;
}

bool AffixRules::abstractSuffix(int a, std::size_t row)
{
    const int e = a - 1;
    const int g = a + 1;
    // The word after the suffix can forbid the join, so it is checked before anything is merged.
    if (tagContains(m_words.tags(g), 'u') || inList(m_words.text(g), gbk::kDirectional))
        return false;
    if (m_words.chars(e) >= 2 && hasContextTag(e, m_suffixes, row))
        return mergeWithRow(e, 2, m_suffixes, row);
    // Exact comparison: a word tagged "Vg" together with other tags does not take this path.
    if (m_words.text(a) == gbk::kHua && m_words.tags(e) == "Vg") {
        m_words.merge(e, 2, "v");
        return true;
    }
    return false;
}

bool AffixRules::unitSuffix(int a, std::size_t row)
{
    const int e = a - 1;
    // A following word that may be a locative (f) keeps the suffix apart.
    if (tagContains(m_words.tags(a + 1), 'f'))
        return false;
    if (m_words.chars(e) >= 2 && hasContextTag(e, m_suffixes, row))
        return mergeWithRow(e, 2, m_suffixes, row);
    return false;
}

bool AffixRules::otherSuffix(int a, std::size_t row)
{
    const int e = a - 1;
    const std::string_view w = m_words.text(a);
    // Here before holds the tags of the preceding word, while in personSuffix the same name holds
    // its text.
    const std::string_view before = m_words.tags(e);
    // Joins three words at once, starting two before the suffix; both earlier words must be single
    // characters and neither may be tagged exactly "w".
    if ((w == gbk::kJi || w == gbk::kJiDose) && m_words.text(a - 2).size() == 2 && m_words.text(e).size() == 2
        && m_words.tags(a - 2) != "w" && before != "w")
        return mergeWithRow(a - 2, 3, m_suffixes, row);
    std::string_view tag;
    // The order ranks the readings: a neighbour tagged "nq" gives "q" even if the row's context
    // would have allowed "n".
    if (w == gbk::kEr2) {
        if (tagContains(before, 'q'))
            tag = "q";
        else if (before == "v")
            tag = "v";
        else if (before == "a" && m_words.chars(e) >= 2)
            tag = "a";
        else if (hasContextTag(e, m_suffixes, row))
            tag = "n";
    } else if (w == gbk::kZi2) {
        if (tagContains(before, 'q'))
            tag = "q";
        else if (hasContextTag(e, m_suffixes, row))
            tag = "n";
    } else if (w == gbk::kTou) {
        if (tagContains(m_words.tags(a + 1), 'f'))
            return false;
        if (tagContains(before, 'f') && m_words.text(e).size() == 2)
            tag = "f";
        else if (hasContextTag(e, m_suffixes, row))
            tag = "n";
    } else if (hasContextTag(e, m_suffixes, row)) {
        return mergeWithRow(e, 2, m_suffixes, row);
    }
    // No reading fitted; returning false lets suffixRule take away the k tag.
    if (tag.empty())
        return false;
    m_words.merge(e, 2, tag);
    return true;
}

} // namespace wordfen
