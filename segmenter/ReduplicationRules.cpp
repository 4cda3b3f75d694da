/*
 * Finds reduplicated forms around a one-character word of the word table and merges their pieces
 * into a single tagged word. apply tries the patterns that look ahead first, then those that end
 * at the word; a doubled character goes to aaRule and the four-character form to aabbRule. Both of
 * these read the pieces' current tag strings before they ask a rule list. A merge changes the
 * table in place, so later tests see the joined word.
 */
#include "segmenter/ReduplicationRules.h"

#include "segmenter/GbkWords.h"
#include "segmenter/RowTable.h"
#include "segmenter/WordTable.h"

namespace wordfen {

ReduplicationRules::ReduplicationRules(WordTable& words, const Lists& lists) : m_words(words), m_lists(lists)
{
}

bool ReduplicationRules::oneChar(int i) const
{
    return m_words.text(i).size() == 2;
}

bool ReduplicationRules::twoCharsStartingWith(int i, std::string_view a) const
{
    const std::string_view w = m_words.text(i);
    return w.size() == 4 && w.substr(0, 2) == a;
}

void ReduplicationRules::apply(int a)
{
    if (!oneChar(a))
        return;
    // The character stays the same while the patterns below change the table.
    char bytes[2] = {m_words.text(a)[0], m_words.text(a)[1]};
    const std::string_view ch(bytes, 2);
    const int n = m_words.count();
    if (a + 1 < n && m_words.text(a + 1) == ch)
        aaRule(a);
    // A merge makes word a longer than one character, so the patterns from here on test oneChar(a)
    // again and at most one merge happens per call.
    if (oneChar(a) && a + 2 < m_words.count() && m_words.text(a + 1) == gbk::kLi && twoCharsStartingWith(a + 2, ch)
        && m_lists.aliab.find(m_words.text(a + 2)))
        m_words.merge(a, 3, "z");
    if (oneChar(a) && a + 2 < m_words.count() && m_words.text(a + 1) == gbk::kBu
        && twoCharsStartingWith(a + 2, ch)) {
        if (tagContains(m_words.tags(a + 2), 'v'))
            m_words.merge(a, 3, "v");
        else if (tagContains(m_words.tags(a + 2), 'a'))
            m_words.merge(a, 3, "a");
    }
    // Both tag strings must be exactly v; an open choice such as v-n does not match and the words
    // stay apart.
    if (oneChar(a) && twoCharsStartingWith(a + 1, ch) && m_words.tags(a) == "v" && m_words.tags(a + 1) == "v")
        m_words.merge(a, 2, "v");
    if (!oneChar(a) || a == 0)
        return;
    const std::string_view before = m_words.text(a - 1);
    if (before.size() != 4 || before.substr(2) != ch)
        return;
    // For AABB, A stands at a - 2, AB at a - 1 and the last B at a. The ABB list is asked only
    // when that first A is absent.
    if (a >= 2 && m_words.text(a - 2) == before.substr(0, 2))
        aabbRule(a - 2);
    else if (m_lists.abb.find(before))
        m_words.merge(a - 1, 2, "z");
}

void ReduplicationRules::aaRule(int a)
{
    const std::string_view t = m_words.tags(a);
    const bool beforeDe = m_words.text(a + 2) == gbk::kDe;
    if (tagContains(t, 'q') && tagContains(t, 'v')) {
        // After a numeral (m) the doubled character counts as a measure word, q; otherwise it is a
        // verb, v.
        const bool counted = tagContains(m_words.tags(a - 1), 'm') && m_words.text(a - 1) != gbk::kLai;
        m_words.merge(a, 2, counted ? "q" : "v");
    } else if (tagContains(t, 'a') && tagContains(t, 'v') && beforeDe) {
        m_words.merge(a, 3, "z");
    } else if (tagContains(t, 'v') && !tagContains(t, 'y')) {
        m_words.merge(a, 2, "v");
    } else if (tagContains(t, 'd') || tagContains(t, 'm') || tagContains(t, 'n')) {
        m_words.merge(a, 2, tagContains(t, 'd') ? "d" : tagContains(t, 'm') ? "m" : "n");
    } else {
        const std::size_t row = m_lists.aa.find(m_words.text(a));
        if (row == 0 || m_lists.aa.field(row, 1) != "a")
            return;
        // The tag z-d leaves the choice to the later tag passes; a next word that may be a verb
        // settles it as d.
        if (beforeDe)
            m_words.merge(a, 3, "z");
        else if (!tagContains(m_words.tags(a + 2), 'v'))
            m_words.merge(a, 2, "z-d");
        else
            m_words.merge(a, 2, "d");
    }
}

void ReduplicationRules::aabbRule(int x)
{
    const std::string_view middle = m_words.tags(x + 1);
    if (middle == "n") {
        m_words.merge(x, 3, m_words.tags(x) == "a" ? "z" : "n");
    } else if (middle == "m") {
        m_words.merge(x, 3, "m");
    } else if (const std::size_t row = m_lists.aabb.find(m_words.text(x + 1))) {
        // A row tagged a gives z and one tagged v gives v; without a row, or with another tag, the
        // three words stay separate.
        const std::string_view tag = m_lists.aabb.field(row, 1);
        if (tag == "v")
            m_words.merge(x, 3, "v");
        else if (tag == "a")
            m_words.merge(x, 3, "z");
    }
}

} // namespace wordfen
