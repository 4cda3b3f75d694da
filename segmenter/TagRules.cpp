/*
 * Settles tags in passes that write straight into the word table, so each rule sees what earlier
 * ones decided. disambiguate first applies the context rules word by word, then collects the runs
 * of words that are still ambiguous and works on each run: its edges, a table for runs of one
 * word, and finally pairs inside it. Whatever stays open keeps its several tags.
 * mergeMorphemePairs is a separate step that looks for finished morpheme tags.
 */
#include "segmenter/TagRules.h"

#include "segmenter/GbkWords.h"
#include "segmenter/WordList.h"
#include "segmenter/WordTable.h"

namespace wordfen {

namespace {

// The fields are sets of letters in which "-" only separates. A row applies when the previous
// word, the next word and the word itself each share a letter with before, after and test.
struct SingleWordRow
{
    std::string_view before;
    std::string_view after;
    std::string_view test;
    std::string_view result;
};

// For a span of one word: its neighbours' tags and its own decide which of
// its tags survive.
constexpr SingleWordRow kSingleWordRows[] = {
    {"v", "n-r", "p-c-u-q", "p-u-c"}, {"v-n-r", "y-w", "v-a", "v-a"}, {"^-w-c", "v", "d", "d"},
    {"v", "l-m-b-d", "u", "u"},       {"r", "n", "p-q-a", "p-q-a"},   {"n-r", "r", "p-v", "p-v"},
    {"m", "n", "q-m", "q-m"},         {"n-r", "d", "d", "d"},         {"n-r-d", "v", "d-v", "d-v"},
    {"n-r", "a", "d-p", "d-p"},       {"d", "n-r", "v-p", "v-p"},     {"d", "$-w-y", "v-a", "v-a"},
    {"^", "n-r", "p-v", "p-v"},
};

// The size test keeps out a string such as "n-", which has a dash but only one tag.
bool isAmbiguous(std::string_view tags)
{
    return tags.empty() || (tags.size() > 2 && hasDash(tags));
}

} // namespace

TagRules::TagRules(WordTable& words, std::size_t maxWords) : m_words(words)
{
    m_spans.reserve(maxWords);
}

// Lets the rules look past either end of the sentence. The edge marks hold no letters, so letter
// tests fail there, while table rows that name "^" or "$" can match.
std::string_view TagRules::tagAt(int i) const
{
    if (i < 0)
        return "^";
    if (i >= m_words.count())
        return "$";
    return m_words.tags(i);
}

void TagRules::disambiguate()
{
    for (int i = 0; i < m_words.count(); ++i)
        contextRules(i);
    for (int i = 0; i < m_words.count(); ++i)
        if (hasDash(m_words.tags(i))) {
            // Settled before the spans are built, so this word separates spans and serves its
            // neighbours as fixed context.
            if (m_words.text(i) == gbk::kDe)
                m_words.tagText(i).assign("u");
            m_words.setMarked(i, false);
        }
    buildSpans();
    // s and e are copies: the rules narrow them without changing the stored span.
    for (auto [s, e] : m_spans) {
        spanEdgeRules(s, e);
        // The edge rules can use up the whole span, which leaves s past e.
        if (s > e)
            continue;
        if (s == e)
            singleWordRule(s, s);
        pairRules(s, e);
    }
}

// Expects a tag string that contains q. Returns true when the word is settled: either q is chosen,
// or removing q leaves one letter. "q-n" becomes "n" and is done, while "n-q-v" becomes "n-v" and
// goes on to the other rules.
bool TagRules::quantifierRule(int i)
{
    TagText& t = m_words.tagText(i);
    const std::string_view prev = m_words.text(i - 1);
    if ((inList(prev, gbk::kDemonstratives) && !tagContains(t, 'p'))
        || (tagContains(tagAt(i - 1), 'm') && prev != gbk::kYige && m_words.chars(i - 1) <= 2)
        || (i > 1 && tagContains(tagAt(i - 1), 'a') && tagContains(tagAt(i - 2), 'm'))) {
        t.assign("q");
        return true;
    }
    t.removeLetter('q');
    return t.size() < 2;
}

// The rules run in a fixed order and the first that settles the word ends the work. Removing q or
// b on the way shortens the string that the later rules test.
void TagRules::contextRules(int i)
{
    TagText& t = m_words.tagText(i);
    const std::string_view prevTags = tagAt(i - 1);
    if (t.view() == "Ng" && tagContains(prevTags, 'm')
        && ((i > 0 && tagContains(tagAt(i + 1), 'n')) || i == m_words.count() - 1)) {
        t.assign("q");
        return;
    }
    // Fewer than three bytes cannot hold two tags, so there is nothing to choose.
    if (t.size() < 3)
        return;
    if (tagContains(t, 'q') && quantifierRule(i))
        return;
    const std::string_view prev = m_words.text(i - 1);
    const std::string_view next = m_words.text(i + 1);
    if (tagContains(t, 'a') && inList(prev, gbk::kDegreeAdverbs)) {
        t.assign("a");
        return;
    }
    if (tagContains(t, 'b')) {
        if (tagContains(tagAt(i + 1), 'n')) {
            t.assign("b");
            return;
        }
        // Without a possible noun after it, b is ruled out and the remaining tags are tried as a
        // verb.
        t.removeLetter('b');
        if (t.size() < 2)
            return;
    }
    if (!tagContains(t, 'v'))
        return;
    if (prev == gbk::kBu || (inList(next, gbk::kDirectional) && !hasAnyOf(t, "ud"))
        || (inList(next, gbk::kResultWords) && !tagContains(t, 'c')))
        t.assign("v");
}

// Collects maximal runs as inclusive index pairs: marks 0 1 1 0 1 give (1,2) and (4,4). Between
// two spans there is at least one word that is not ambiguous.
void TagRules::buildSpans()
{
    m_spans.clear();
    const int n = m_words.count();
    for (int i = 0; i < n; ++i)
        m_words.setMarked(i, isAmbiguous(m_words.tags(i)));
    for (int i = 0; i < n;) {
        if (!m_words.marked(i)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && m_words.marked(i))
            ++i;
        m_spans.emplace_back(start, i - 1);
    }
}

// Works inward from both ends. Each tag set at the front moves s on, so the next rule tests the
// following word with the tag just set as its left context; the back rules do the same with e.
// Every rule therefore checks again that the span is not empty.
void TagRules::spanEdgeRules(int& s, int& e)
{
    auto setFirst = [&](std::string_view tag) {
        m_words.tagText(s).assign(tag);
        ++s;
    };
    if (s <= e && sharesLetter(tagAt(s - 1), "m") && tagContains(tagAt(s), 'q'))
        setFirst("q");
    if (s <= e && sharesLetter(tagAt(s - 1), "v-a") && tagContains(tagAt(s), 'u')) {
        if (tagContains(tagAt(s + 1), 'u'))
            setFirst("v");
        else if (s == m_words.count() - 1 && m_words.text(s) != gbk::kLe)
            setFirst("u");
    }
    if (s <= e && sharesLetter(tagAt(s - 1), "v") && tagContains(tagAt(s), 'v')
        && inList(m_words.text(s), gbk::kDirectional) && m_words.text(s) != gbk::kGuo)
        setFirst("v");
    if (s <= e && sharesLetter(tagAt(s - 1), "n-s") && tagContains(tagAt(s), 'f'))
        setFirst("f");
    auto setLast = [&](std::string_view tag) {
        m_words.tagText(e).assign(tag);
        --e;
    };
    if (s <= e && sharesLetter(tagAt(e + 1), "m-q-n-t") && tagContains(tagAt(e), 'm'))
        setLast("m");
    if (s <= e && sharesLetter(tagAt(e + 1), "s") && tagContains(tagAt(e), 'p'))
        setLast("p");
    if (s <= e && sharesLetter(tagAt(e + 1), "p-d-v-a") && tagContains(tagAt(e), 'd'))
        setLast("d");
}

// The first matching row decides. For "p-v" between "v" and "n" the first row matches through p
// and keeps only "p". Kept letters take the order of the row's result.
void TagRules::singleWordRule(int a, int& s)
{
    for (const SingleWordRow& row : kSingleWordRows) {
        if (!sharesLetter(tagAt(a - 1), row.before) || !sharesLetter(tagAt(a + 1), row.after)
            || !sharesLetter(tagAt(a), row.test))
            continue;
        TagText kept;
        for (char c : row.result)
            if (c != '-' && tagContains(tagAt(a), c))
                kept.appendElement(std::string_view(&c, 1));
        m_words.tagText(a) = kept;
        // Two tags need at least three bytes, so a shorter string leaves nothing open and s moves
        // past the word.
        if (kept.size() <= 2)
            ++s;
        return;
    }
}

// Settles at most one pair per span, the first that matches from the left.
void TagRules::pairRules(int s, int e)
{
    for (int i = s; i < e; ++i) {
        const std::string_view t = m_words.tags(i);
        const std::string_view u = m_words.tags(i + 1);
        if (tagContains(t, 'm') && tagContains(u, 'q')) {
            m_words.tagText(i).assign("m");
            m_words.tagText(i + 1).assign("q");
        } else if (t == "v-n" && u == "v-n" && m_words.text(i + 1).size() == 2) {
            m_words.tagText(i).assign("v");
            m_words.tagText(i + 1).assign("n");
        } else {
            continue;
        }
        m_words.setMarked(i, false);
        m_words.setMarked(i + 1, false);
        return;
    }
}

void TagRules::mergeMorphemePairs()
{
    // The count is read afresh on each pass because merging joins words while the loop runs.
    for (int i = 0; i < m_words.count(); ++i) {
        if (m_words.tags(i) == "Vg" && m_words.tags(i + 1) == "Vg")
            m_words.merge(i, 2, "v");
        if (m_words.tags(i) == "Ag" && m_words.tags(i + 1) == "Vg")
            m_words.merge(i, 2, "a");
    }
}

} // namespace wordfen
