/*
 * Edits tag strings in place inside the fixed buffer. The size alone marks the end, as no
 * terminator is stored.
 */
#include "segmenter/TagText.h"

#include <cstring>

namespace wordfen {

bool tagContains(std::string_view tags, char letter)
{
    return tags.find(letter) != std::string_view::npos;
}

bool sharesLetter(std::string_view tags, std::string_view set)
{
    for (char c : tags)
        if (c != '-' && set.find(c) != std::string_view::npos)
            return true;
    return false;
}

void TagText::assign(std::string_view text)
{
    // The search includes the byte just past the capacity, so 63 bytes followed by "-" are kept
    // whole. An overlong text without a dash there becomes empty.
    if (text.size() > kCapacity) {
        // Keep whole elements only: cut before the last "-" that fits.
        std::size_t cut = text.substr(0, kCapacity + 1).rfind('-');
        text = text.substr(0, cut == std::string_view::npos ? 0 : cut);
    }
    // memmove, because the text may be a view into this same buffer, as when one element of a tag
    // string replaces the whole.
    if (!text.empty())
        std::memmove(m_text, text.data(), text.size());
    m_size = static_cast<std::uint8_t>(text.size());
}

// "n-q-v" without q becomes "n-v", and "n-q" becomes "n". The early return means a lone letter is
// never removed.
void TagText::removeLetter(char letter)
{
    if (m_size < 2)
        return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_size; ++i) {
        if (m_text[i] == letter) {
            if (i + 1 < m_size && m_text[i + 1] == '-')
                ++i;
            continue;
        }
        m_text[out++] = m_text[i];
    }
    if (out > 0 && m_text[out - 1] == '-')
        --out;
    m_size = static_cast<std::uint8_t>(out);
}

bool TagText::appendElement(std::string_view element)
{
    // Counts the "-" in advance, so a refused element leaves no stray dash behind.
    const std::size_t extra = element.size() + (m_size > 0 ? 1 : 0);
    if (m_size + extra > kCapacity)
        return false;
    if (m_size > 0)
        m_text[m_size++] = '-';
    if (!element.empty())
        std::memcpy(m_text + m_size, element.data(), element.size());
    m_size = static_cast<std::uint8_t>(m_size + element.size());
    return true;
}

} // namespace wordfen
