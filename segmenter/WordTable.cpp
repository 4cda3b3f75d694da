/*
 * Keeps the words of one sentence as byte ranges into its buffer: reset starts a sentence, add
 * fills slots in order, and merge and remove shrink the list by moving later words down and
 * lowering m_count.
 */
#include "segmenter/WordTable.h"

#include <algorithm>

namespace wordfen {

WordTable::WordTable(std::size_t capacity) : m_words(capacity)
{
}

void WordTable::reset(std::string_view sentence)
{
    m_sentence = sentence;
    m_count = 0;
}

bool WordTable::add(std::size_t start, std::size_t length, std::string_view tags)
{
    if (static_cast<std::size_t>(m_count) == m_words.size())
        return false;
    Word& w = m_words[m_count++];
    w.start = static_cast<std::uint32_t>(start);
    w.length = static_cast<std::uint32_t>(length);
    w.tags.assign(tags);
    // Slots are reused after reset or remove, so an earlier word's mark must be cleared here.
    w.marked = false;
    return true;
}

std::string_view WordTable::text(int i) const
{
    if (!inside(i))
        return {};
    return m_sentence.substr(m_words[i].start, m_words[i].length);
}

void WordTable::merge(int i, int n, std::string_view tags)
{
    if (!inside(i) || n < 1)
        return;
    n = std::min(n, m_count - i);
    Word& w = m_words[i];
    // Must precede remove, which overwrites the last joined word: words at 4, 6 and 8, each 2
    // long, give 10 - 4 = 6.
    w.length = static_cast<std::uint32_t>(end(i + n - 1) - w.start);
    w.tags.assign(tags);
    remove(i + 1, n - 1);
}

void WordTable::remove(int i, int n)
{
    if (!inside(i) || n < 1)
        return;
    n = std::min(n, m_count - i);
    std::move(m_words.begin() + i + n, m_words.begin() + m_count, m_words.begin() + i);
    m_count -= n;
}

} // namespace wordfen
