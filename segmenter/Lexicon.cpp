/*
 * Holds a word list with tag strings and answers exact-word lookups. Loading appends the bytes of
 * each word and its tags to one buffer, with small entries pointing into it, then sorts the
 * entries and indexes them by the first two bytes of the word. A lookup searches only the range it
 * is given and merges the tags of equal words. Ranges are valid only until the next load or clear.
 */
#include "segmenter/Lexicon.h"

#include "segmenter/DataScanner.h"

#include <algorithm>

namespace wordfen {

namespace {

// Whether element stands in joined as a whole element followed by "-".
bool hasElement(std::string_view joined, std::string_view element)
{
    // The "-" on both sides rules out partial matches: "n" is not found in "vn-", but is in
    // "vn-n-".
    for (std::size_t at = joined.find(element); at != std::string_view::npos; at = joined.find(element, at + 1))
        if ((at == 0 || joined[at - 1] == '-') && at + element.size() < joined.size()
            && joined[at + element.size()] == '-')
            return true;
    return false;
}

} // namespace

Lexicon::Lexicon() : m_index(65536)
{
    m_joined.reserve(256);
}

void Lexicon::clear()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_entries.clear();
    m_entries.shrink_to_fit();
    std::fill(m_index.begin(), m_index.end(), Range{});
}

void Lexicon::load(std::string_view data, std::string_view name, ErrorLog& errors)
{
    clear();
    DataScanner scanner(data);
    std::string_view word;
    std::string_view tag;
    while (scanner.nextLexiconToken(&word)) {
        if (!scanner.nextLexiconToken(&tag)) {
            errors.report(std::string("Word without tag string in ") + std::string(name) + ": "
                          + std::string(word));
            break;
        }
        if (word.size() > kWordWidth || tag.size() > 2 * kWordWidth) {
            errors.report("Buffer overflow\n");
            // Word and tag have both been read by now, so skipping the entry keeps the following
            // pairs in step.
            continue;
        }
        if (tag.size() > kTagWidth) {
            errors.report(std::string("Tag string too long in ") + std::string(name) + ": " + std::string(tag));
            continue;
        }
        add(word, tag);
    }
    sortAndIndex();
}

void Lexicon::add(std::string_view word, std::string_view tags)
{
    // The entry stores an offset, not a pointer, because the buffer may move as it grows. The
    // offset must be taken before the word is appended.
    m_entries.push_back(Entry{static_cast<std::uint32_t>(m_bytes.size()), static_cast<std::uint8_t>(word.size()),
                              static_cast<std::uint8_t>(tags.size())});
    m_bytes.append(word);
    m_bytes.append(tags);
}

void Lexicon::sortAndIndex()
{
    // Byte order puts words with the same first two bytes side by side, which lets one first index
    // and a count describe them; equal words become neighbours too.
    std::sort(m_entries.begin(), m_entries.end(), [this](const Entry& a, const Entry& b) {
        // string_view compares as unsigned bytes (char_traits<char>::compare).
        const int c = word(a).compare(word(b));
        return c != 0 ? c < 0 : tags(a) < tags(b);
    });
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        const std::string_view w = word(m_entries[i]);
        const unsigned char b0 = static_cast<unsigned char>(w[0]);
        const unsigned char b1 = w.size() > 1 ? static_cast<unsigned char>(w[1]) : 0;
        // A word starting with b4 f3 falls in slot 0xb4f3; a one-byte word uses 0 as its second
        // byte.
        Range& r = m_index[(b0 << 8) | b1];
        if (r.count == 0)
            r.first = i;
        ++r.count;
        // Counted in two-byte characters: a word of four bytes gives 2.
        r.longest = std::max<std::uint32_t>(r.longest, static_cast<std::uint32_t>(w.size() / 2));
    }
}

bool Lexicon::lookup(std::string_view text, const Range& range, std::string_view* result)
{
    const auto begin = m_entries.begin() + range.first;
    const auto end = begin + range.count;
    // The two branches are needed because equal_range calls the comparison with entry and text in
    // either order. An empty range gives lo == hi.
    const auto [lo, hi] = std::equal_range(begin, end, text, [this](const auto& a, const auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, Entry>)
            return word(a) < b;
        else
            return a < word(b);
    });
    if (lo == hi)
        return false;
    *result = joinedTags(lo, hi);
    return true;
}

// With several entries the result is a view of m_joined, which the next such lookup overwrites, so
// it must be used or copied before then.
std::string_view Lexicon::joinedTags(std::vector<Entry>::iterator lo, std::vector<Entry>::iterator hi)
{
    if (hi - lo == 1)
        return tags(*lo);
    // Equal words: each different tag string once, in sorted order.
    m_joined.clear();
    // Entries tagged "n", "n" and "v" build "n-", skip the repeat, then reach "n-v-"; dropping the
    // last "-" leaves "n-v".
    for (auto it = lo; it != hi; ++it) {
        const std::string_view t = tags(*it);
        if (!hasElement(m_joined, t)) {
            m_joined += t;
            m_joined += '-';
        }
    }
    m_joined.pop_back();
    return m_joined;
}

} // namespace wordfen
