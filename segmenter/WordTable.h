#pragma once
// The words of the sentence being segmented, in order, each a stretch of the
// sentence with its tag string and its ambiguity mark. It owns no text: a
// word is a start and a length in the sentence buffer, so words of any
// length fit, and a merge of neighbours is one longer stretch. Sized once for
// the largest sentence (one word per byte); nothing allocates per sentence.

#include "segmenter/TagText.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace wordfen {

class WordTable
{
public:
    explicit WordTable(std::size_t capacity);

    void reset(std::string_view sentence);
    // False when the table is full (which a sentence cannot make it be).
    bool add(std::size_t start, std::size_t length, std::string_view tags);

    int count() const { return m_count; }
    // Text and tag string of word i; an index outside the table reads as empty.
    std::string_view text(int i) const;
    std::string_view tags(int i) const { return inside(i) ? m_words[i].tags.view() : std::string_view(); }
    TagText& tagText(int i) { return m_words[i].tags; }
    bool marked(int i) const { return m_words[i].marked; }
    void setMarked(int i, bool marked) { m_words[i].marked = marked; }
    // Characters of word i (two bytes each).
    std::size_t chars(int i) const { return text(i).size() / 2; }
    // Where word i ends in the sentence.
    std::size_t end(int i) const { return m_words[i].start + m_words[i].length; }

    // Joins words i .. i+n-1 into word i with the tag string; n past the end
    // joins what there is.
    void merge(int i, int n, std::string_view tags);
    void remove(int i, int n);

private:
    bool inside(int i) const { return i >= 0 && i < m_count; }

    struct Word
    {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        TagText tags;
        bool marked = false;
    };
    std::string_view m_sentence;
    std::vector<Word> m_words;
    int m_count = 0;
};

} // namespace wordfen
