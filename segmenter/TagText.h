#pragma once
// A tag string of the segmenter ("n", "n-v", "Ng", "ngp"): letters or tag
// names joined by "-", held in a fixed buffer so that the per-sentence tables
// never allocate. It owns its bytes; anything longer than its capacity is cut
// after the last whole element that fits, so a cut never leaves half a tag.
// The free functions answer the questions the rules ask of any tag text,
// including the "^" and "$" that stand for the sentence edges.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wordfen {

// Whether the tag letter occurs anywhere in the tag text.
bool tagContains(std::string_view tags, char letter);
// Whether some letter of tags (other than "-") occurs in set.
bool sharesLetter(std::string_view tags, std::string_view set);
// Whether the tag text has more than one element ("n-v").
inline bool hasDash(std::string_view tags)
{
    return tags.find('-') != std::string_view::npos;
}

class TagText
{
public:
    static constexpr std::size_t kCapacity = 63;

    TagText() = default;
    TagText(std::string_view text) { assign(text); }

    void assign(std::string_view text);
    void clear() { m_size = 0; }
    std::string_view view() const { return {m_text, m_size}; }
    operator std::string_view() const { return view(); }
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }

    // Drops every occurrence of the letter with a "-" that follows it, then a
    // trailing "-"; a tag text shorter than two bytes is left as it is.
    void removeLetter(char letter);
    // Appends an element, with "-" before it when the text is not empty; false
    // (and nothing changed) when it does not fit.
    bool appendElement(std::string_view element);

private:
    char m_text[kCapacity] = {};
    std::uint8_t m_size = 0;
};

} // namespace wordfen
