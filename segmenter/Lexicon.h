#pragma once
// One lexicon (the basic one or a user lexicon): words with their tag
// strings, sorted, with an index by first character that gives the range of
// entries and the longest word starting with that character. It owns the
// bytes of all its entries in one block. It trusts nothing in the file: a
// word of more than 32 bytes or a tag string of more than 16 is a counted
// error and its row is skipped.

#include "segmenter/ErrorLog.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wordfen {

class Lexicon
{
public:
    static constexpr std::size_t kWordWidth = 32;
    static constexpr std::size_t kTagWidth = 16;

    // The range of entries that start with one character.
    struct Range
    {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t longest = 0; // in characters (bytes / 2)
    };

    Lexicon();

    // Reads the bytes of a lexicon file; name is used in error texts.
    void load(std::string_view data, std::string_view name, ErrorLog& errors);
    void clear();

    std::size_t size() const { return m_entries.size(); }
    // The range for the two bytes of a character; count 0 when there is none.
    const Range& range(unsigned char first, unsigned char second) const { return m_index[(first << 8) | second]; }
    // The tag string of word within the range, the tag strings of equal words
    // joined by "-"; false when the word is absent. The joined text lives in a
    // buffer that the next lookup overwrites.
    bool lookup(std::string_view word, const Range& range, std::string_view* tags);
    // Every word of the range that text begins with, up to maxChars characters:
    // found(characters, tags) for each, shortest first. The range narrows with
    // each character, so a long text costs little more than a short one.
    template <typename Found>
    void matchPrefixes(std::string_view text, const Range& range, std::size_t maxChars, Found&& found);

private:
    struct Entry
    {
        std::uint32_t offset; // word, then tag string, in m_bytes
        std::uint8_t wordSize;
        std::uint8_t tagSize;
    };

    std::string_view word(const Entry& e) const { return {m_bytes.data() + e.offset, e.wordSize}; }
    std::string_view tags(const Entry& e) const { return {m_bytes.data() + e.offset + e.wordSize, e.tagSize}; }
    std::string_view joinedTags(std::vector<Entry>::iterator lo, std::vector<Entry>::iterator hi);
    static int compareNext(std::string_view word, std::size_t shared, unsigned char c0, unsigned char c1);
    void add(std::string_view word, std::string_view tags);
    void sortAndIndex();

    std::string m_bytes;
    std::vector<Entry> m_entries;
    std::vector<Range> m_index; // 65536 slots, one per pair of first bytes
    std::string m_joined;
};

// Compares the word's bytes after its first `shared` ones (at most two) with the
// character c0 c1: below zero when the word sorts before a word that goes on
// with that character, zero when it goes on with it, above zero after it.
inline int Lexicon::compareNext(std::string_view word, std::size_t shared, unsigned char c0, unsigned char c1)
{
    if (word.size() <= shared)
        return -1;
    const int first = static_cast<unsigned char>(word[shared]) - c0;
    if (first != 0 || word.size() == shared + 1)
        return first != 0 ? first : -1;
    return static_cast<unsigned char>(word[shared + 1]) - c1;
}

template <typename Found>
void Lexicon::matchPrefixes(std::string_view text, const Range& range, std::size_t maxChars, Found&& found)
{
    auto lo = m_entries.begin() + range.first;
    auto hi = lo + range.count;
    for (std::size_t j = 1; j <= maxChars && 2 * j <= text.size() && lo != hi; ++j) {
        // Every entry left begins with the text's first j - 1 characters (the
        // range's with its first one), so only the j-th character is compared.
        const std::size_t shared = 2 * (j - 1);
        const auto c0 = static_cast<unsigned char>(text[shared]);
        const auto c1 = static_cast<unsigned char>(text[shared + 1]);
        // The entries that go on with that character; the word itself sorts first.
        lo = std::partition_point(lo, hi,
                                  [&](const Entry& e) { return compareNext(word(e), shared, c0, c1) < 0; });
        hi = std::partition_point(lo, hi,
                                  [&](const Entry& e) { return compareNext(word(e), shared, c0, c1) == 0; });
        auto same = lo;
        while (same != hi && word(*same).size() == 2 * j)
            ++same;
        if (same != lo)
            found(j, joinedTags(lo, same));
    }
}

} // namespace wordfen
