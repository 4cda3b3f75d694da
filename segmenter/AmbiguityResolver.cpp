/*
 * Chooses where the next word ends when the lexicon offers several lengths at the current
 * position. resolve first calls detect, which collects candidates at successive offsets and
 * classifies the conflict. A single overlap or a combination is then settled by ordered rules on
 * tags and neighbouring words, and a longer chain by scoring paths with the tagger. The result
 * leaves through the segmenter's emitChars. Offsets count characters from m_p0, and everything
 * detect stores is valid for that one position only, so it must run before any of the choice
 * methods.
 */
#include "segmenter/AmbiguityResolver.h"

#include "segmenter/GbkWords.h"
#include "segmenter/SentenceSegmenter.h"
#include "segmenter/StatisticalTagger.h"
#include "segmenter/WordList.h"

#include <algorithm>

namespace wordfen {

AmbiguityResolver::AmbiguityResolver(SentenceSegmenter& segmenter, StatisticalTagger& tagger)
    : m_segmenter(segmenter), m_tagger(tagger)
{
}

// Keeps the list strictly rising, as the path walk requires: after 0 and 2, another 2 or a 1 is
// dropped. A full list drops further offsets. The list must already hold its first entry, which
// detect sets to 0.
void AmbiguityResolver::addPosition(int offset)
{
    if (offset > m_positions[m_positionCount - 1] && m_positionCount < kPositions)
        m_positions[m_positionCount++] = offset;
}

void AmbiguityResolver::record(int start, int end, std::string_view tags)
{
    // Empty spans, which arise when a position has no shorter candidate, are not stored, and
    // neither are spans beyond the capacity.
    if (end > start && m_recordedCount < static_cast<int>(m_recorded.size()))
        m_recorded[m_recordedCount++] = Recorded{start, end, TagText(tags)};
}

// Returns the first span with exactly these ends, or null. The pointer refers to storage that the
// next detect overwrites.
const AmbiguityResolver::Recorded* AmbiguityResolver::recorded(int start, int end) const
{
    for (int i = 0; i < m_recordedCount; ++i)
        if (m_recorded[i].start == start && m_recorded[i].end == end)
            return &m_recorded[i];
    return nullptr;
}

// Compares the word after the shorter candidate with what the longer one leaves over. With lengths
// 3 and 2 the remainder is 1: a following word of 2 reaches past it and is an Overlap, while one
// of 1 fits exactly and is a Combination.
AmbiguityResolver::Kind AmbiguityResolver::detect()
{
    m_p0 = m_segmenter.position();
    m_overlaps = 0;
    m_positions[0] = 0;
    m_positionCount = 1;
    // The object serves one position after another, so results of the previous call are cleared
    // before the choices read them.
    m_recordedCount = 0;
    m_tail.clear();
    m_longest.fill(0);
    m_second.fill(0);
    for (CandidateSet& row : m_rows)
        row.clear();

    m_segmenter.collect(m_p0, m_rows[0]);
    int longest = m_rows[0].longest;
    int second = m_rows[0].longestBelow(longest);
    m_longest[0] = longest;
    m_second[0] = second;
    record(0, second, m_rows[0].tagsOf(second));
    record(0, longest, m_rows[0].tagsOf(longest));
    addPosition(second);
    addPosition(longest);

    int offset = 0;
    for (int j = 1; j < kPasses; ++j) {
        // Moves on by the shorter candidate, or by one character when there is none, so that each
        // pass makes progress.
        offset += second > 0 ? second : 1;
        // Only the first three passes are kept as rows for the rules; later ones just feed the
        // spans and positions of the path search.
        CandidateSet& set = j < 3 ? m_rows[j] : m_scratch;
        m_segmenter.collect(m_p0 + 2 * static_cast<std::size_t>(offset), set);
        const int lj = set.longest;
        const int sj = set.longestBelow(lj);
        // Pass 1 can't end the loop: both stop conditions ask for j > 1, so a further pass can
        // supply the look-ahead that the rules read at index 2.
        bool last = set.count < 2 && j > 1;
        // The word after the shorter candidate reaches past the longer one.
        if (lj > 0 && second > 0 && longest - second < lj)
            ++m_overlaps;
        else if (j > 1)
            last = true;
        record(offset, offset + sj, set.tagsOf(sj));
        record(offset, offset + lj, set.tagsOf(lj));
        addPosition(offset + sj);
        addPosition(offset + lj);
        if (j < 3) {
            m_longest[j] = lj;
            m_second[j] = sj;
        }
        longest = lj;
        second = sj;
        if (last)
            break;
    }
    // Only a chain of overlaps goes to the path search, which needs the tags of the word after the
    // chain. Offset plus longest is where the last long candidate ends; "$" stands in when nothing
    // is found there.
    if (m_overlaps > 1) {
        m_segmenter.collect(m_p0 + 2 * static_cast<std::size_t>(offset + longest), m_scratch);
        m_tail.assign(m_scratch.count > 0 ? m_scratch.tagsOf(m_scratch.longest) : std::string_view("$"));
    }
    const int l1 = m_longest[1];
    // No word can start after the shorter candidate, so there is no conflict to weigh.
    if (l1 == 0)
        return Kind::None;
    const int d = m_longest[0] - m_second[0];
    return l1 > d ? Kind::Overlap : l1 == d ? Kind::Combination : Kind::None;
}

// Starts from the longer word and lets the rules shorten it. A false result comes from emitChars
// and is passed to the caller.
bool AmbiguityResolver::resolve()
{
    const Kind kind = detect();
    const int s0 = m_second[0];
    const int l0 = m_longest[0];
    int r = l0;
    if (kind == Kind::Overlap) {
        m_fromPathSearch = false;
        r = overlapChoice();
        // The flag is needed besides the count, because overlapChoice has a shortcut that answers
        // without filling the best path.
        if (m_overlaps > 1 && m_fromPathSearch)
            return emitBestPath();
        // A choice longer than the short candidate gets a second test by the combination rules,
        // which may still cut it back.
        if (r > s0)
            r = combinationChoice();
    } else if (kind == Kind::Combination) {
        r = combinationChoice();
        // In a combination both halves are known words, so both are emitted now: lengths 3 and 2
        // give a word of two characters and a word of one. If the first fails, the second is not
        // tried.
        if (r == s0 && s0 > 0)
            return m_segmenter.emitChars(s0, tagsA(s0)) && m_segmenter.emitChars(l0 - s0, tagsB(l0 - s0));
    }
    // A choice of no characters would stand still: take the longer word.
    if (r <= 0)
        r = l0;
    return m_segmenter.emitChars(r, tagsA(r));
}

// True when the short first word may be x and the longest word right after it may be y.
bool AmbiguityResolver::sp(char x, char y) const
{
    return tagContains(tagsA(m_second[0]), x) && tagContains(tagsB(m_longest[1]), y);
}

// The same test for the long first word and the longest word of the third pass. With lengths 2 and
// 1 and no shorter candidate in pass 1, that pass starts at offset 2, directly after the long
// word.
bool AmbiguityResolver::lp(char x, char y) const
{
    return tagContains(tagsA(m_longest[0]), x) && tagContains(tagsC(m_longest[2]), y);
}

std::string_view AmbiguityResolver::textAt(int offset, int chars) const
{
    const std::string_view s = m_segmenter.sentence();
    const std::size_t at = m_p0 + 2 * static_cast<std::size_t>(offset);
    // substr throws for a start beyond the end, so the end is tested first; a count that runs past
    // the end is simply clipped.
    if (at >= s.size())
        return {};
    return s.substr(at, 2 * static_cast<std::size_t>(chars));
}

bool AmbiguityResolver::hasPrev() const
{
    return m_segmenter.words().count() > 0;
}

std::string_view AmbiguityResolver::prevText() const
{
    const WordTable& w = m_segmenter.words();
    return w.text(w.count() - 1);
}

std::string_view AmbiguityResolver::prevTags() const
{
    const WordTable& w = m_segmenter.words();
    return w.tags(w.count() - 1);
}

// Returns the length of the first word. Fewer than two overlaps go to the tag rules, two overlaps
// after a two-character word keep that word, and the rest are scored.
int AmbiguityResolver::overlapChoice()
{
    if (m_overlaps < 2)
        return singleOverlapChoice();
    if (m_overlaps == 2 && m_longest[0] == 2)
        return 2;
    pathSearch();
    m_fromPathSearch = true;
    // Entry 0 of the best path is the start, so entry 1 is where the first word ends. Without a
    // path the longer word stands.
    return m_bestLength > 0 ? m_positions[m_bestPath[1]] : m_longest[0];
}

// The rules are tried from top to bottom and the first match decides, so moving one changes
// results for words with several tags. For example, a short word tagged "pv" before a noun is
// settled by the p rule and never reaches the v rules.
int AmbiguityResolver::singleOverlapChoice()
{
    const int s = m_second[0];
    const int l = m_longest[0];
    const int l1 = m_longest[1];
    const std::string_view longTags = tagsA(l);
    const std::string_view afterLong = textAt(l, 1);
    const std::string_view longWord = textAt(0, l);
    if (sp('p', 'n') || sp('p', 'f') || sp('p', 's') || sp('p', 't') || sp('u', 'n') || sp('u', 'f')
        || sp('u', 'v') || sp('u', 'a'))
        return s;
    if (sp('d', 'v'))
        return s;
    if (sp('a', 'n') || sp('a', 's')) {
        if (lp('n', 'v') || lp('t', 'v') || tagContains(longTags, 's'))
            return l;
        return inList(afterLong, gbk::kPersonAfterLong) ? l : s;
    }
    // For a verb before these tags the short word is the default, and the tests below are the
    // exceptions that keep the long word.
    if (sp('v', 'n') || sp('v', 'f') || sp('v', 's') || sp('v', 'r') || sp('v', 't')) {
        if (lp('t', 'n') || lp('r', 'n') || lp('f', 'n') || sp('s', 'n') || lp('n', 'f') || lp('n', 'a'))
            return l;
        const WordTable& w = m_segmenter.words();
        bool earlierQ = false;
        // Looks through every word already emitted, not just the last, for a measure-word tag.
        for (int i = 0; i < w.count() && !earlierQ; ++i)
            earlierQ = tagContains(w.tags(i), 'q');
        if (earlierQ && lp('n', 'n'))
            return l;
        if (lp('v', 'u') || lp('a', 'u'))
            return l;
        if (inList(afterLong, gbk::kNounAfterLong) || inList(longWord, gbk::kDirectional))
            return l;
        // The long word also wins when the character after it repeats its own first character.
        return !afterLong.empty() && afterLong == textAt(0, 1) ? l : s;
    }
    if (sp('v', 'v') || sp('a', 'v')) {
        // If there is no short word, the text after the first character is looked at instead. When
        // neither directional test matches, control falls through to the rules below.
        if (inList(textAt(s > 0 ? s : 1, l1), gbk::kDirectional))
            return s;
        if (inList(textAt(0, s), gbk::kDirectional))
            return inList(longWord, gbk::kDirectional) ? l : s;
    }
    if (sp('v', 'a'))
        return inList(afterLong, gbk::kDirectional) || tagsB(1) == "v" ? l : s;
    if (sp('v', 'b') || sp('v', 'd') || sp('v', 't'))
        return lp('r', 'n') ? l : s;
    if (sp('d', 'a'))
        return tagContains(longTags, 'd') && hasAnyOf(tagsB(l1), "da") ? l : s;
    if (sp('d', 'd'))
        return hasAnyOf(longTags, "la") ? l : s;
    if (sp('c', 'n') && !sp('m', 'n'))
        return lp('s', 'n') ? l : s;
    if (sp('r', 'a') || sp('r', 'f') || sp('r', 'd') || sp('v', 'y'))
        return s;
    if (tagContains(longTags, 'n') && s == 2 && l1 >= 2)
        return s;
    if (tagsA(s) == "n" && sp('n', 'v'))
        return inList(afterLong, gbk::kDirectional) && tagContains(longTags, 'v') ? l : s;
    if (sp('m', 'q') || sp('q', 'n'))
        return s;
    if ((tagsA(s) == "f" && sp('f', 'n')) || sp('n', 'a') || sp('n', 'f'))
        return s;
    // Between two nouns the long word wins unless kEr2 or kZi2 follows it, since those characters
    // may be suffixes of the second noun.
    if (sp('n', 'n')) {
        if (afterLong == gbk::kEr2)
            return s;
        return afterLong != gbk::kZi2 ? l : s;
    }
    return l;
}

// The special pairs are a last word on two-character words that the general rules kept whole; a
// split already chosen by those rules stands.
int AmbiguityResolver::combinationChoice()
{
    const int r = combinationRules();
    const int l = m_longest[0];
    if (r != l || l != 2)
        return r;
    const std::string_view word = textAt(0, l);
    for (const gbk::SpecialPair& pair : gbk::kSpecialPairs)
        if (pair.word == word)
            return specialPair(pair.decision);
    return r;
}

// Returns the short length to split or the long one to keep the word, by the first rule that
// matches. Some rules return the long length early to shield it from later splitting rules; with
// no match the word stays whole.
int AmbiguityResolver::combinationRules()
{
    const int s = m_second[0];
    const int l = m_longest[0];
    const std::string_view longTags = tagsA(l);
    const std::string_view shortWord = textAt(0, s);
    const std::string_view afterLong = textAt(l, 1);
    // Every rule below that depends on pText or pTags tests prev first, because at the start there
    // is no previous word to judge by.
    const bool prev = hasPrev();
    const std::string_view pText = prevText();
    const std::string_view pTags = prevTags();
    if (sp('q', 'n') && prev) {
        if (shortWord == gbk::kNian || shortWord == gbk::kFen)
            return l;
        if (pText == gbk::kYi && tagContains(longTags, 'v'))
            return l;
        if ((tagContains(pTags, 'm') && !inList(pText, gbk::kCountedPrev))
            || (inList(pText, gbk::kPointingPrev) && !hasAnyOf(longTags, "vf")))
            return s;
    }
    if (sp('n', 'f') && prev) {
        if (hasAnyOf(longTags, "nstf"))
            return l;
        if (tagContains(pTags, 'p'))
            return s;
    }
    if (sp('u', 'n') && prev && (shortWord == gbk::kZhe || shortWord == gbk::kGuo) && pTags == "v")
        return s;
    if (sp('v', 'n') && prev) {
        if (inList(shortWord, gbk::kDirectional) && tagContains(pTags, 'v') && !hasAnyOf(longTags, "sf")
            && (afterLong == gbk::kLe || afterLong == gbk::kLai))
            return s;
        const WordTable& w = m_segmenter.words();
        // Looks two words back, hence the count test before the index.
        if (w.count() >= 2 && tagContains(w.tags(w.count() - 2), 'v') && pText == gbk::kBu
            && !tagContains(longTags, 'a'))
            return s;
    }
    if (sp('n', 'v') && inList(textAt(l, m_longest[2]), gbk::kDirectional) && !tagContains(longTags, 'v'))
        return l;
    if (sp('m', 'q')) {
        if (hasAnyOf(longTags, "lmbd"))
            return l;
        if (tagContains(tagsC(m_longest[2]), 'n') || (prev && tagContains(pTags, 'v')))
            return s;
    }
    if (sp('f', 'v') && prev) {
        if (tagContains(pTags, 'n') && !tagContains(pTags, 'v') && !hasAnyOf(longTags, "va"))
            return s;
        if (pText == gbk::kWang)
            return s;
    }
    if (sp('d', 'v') && shortWord == gbk::kBu && l == 2 && prev && tagContains(pTags, 'v')
        && textAt(0, l) != gbk::kBuan && textAt(0, l) != gbk::kBuke)
        return s;
    // The previous word repeats the short one. The answer is a single character, which is not
    // necessarily the short candidate's length.
    if (prev && pText == shortWord
        && ((tagContains(pTags, 'v') && hasAnyOf(longTags, "vd"))
            || (tagContains(pTags, 'a') && tagContains(longTags, 'v'))))
        return 1;
    // The character after the short word equals the one after the long word. For lengths 2 and 1
    // this is text of the form ABB, where the split leaves the two equal characters together.
    if (textAt(s, 1) == afterLong
        && (sp('d', 'a') || (prev && sp('n', 'v') && tagContains(pTags, 'p'))
            || (tagContains(longTags, 'v') && tagContains(tagsB(1), 'v'))))
        return s;
    return l;
}

// The decision number comes from the pair's table entry, and each case tests one piece of context:
// the previous word, or the tags or text that follow. combinationChoice calls this only when the
// long word has two characters. An unlisted number keeps the word whole.
int AmbiguityResolver::specialPair(int decision)
{
    const int s = m_second[0];
    const int l = m_longest[0];
    const bool prev = hasPrev();
    const std::string_view pTags = prevTags();
    const std::string_view c2 = tagsC(m_longest[2]);
    switch (decision) {
    case 1: return prev && tagContains(pTags, 'v') ? l : s;
    case 2:
        if (prev && (hasAnyOf(pTags, "mq") || inList(prevText(), gbk::kPointingPrev)))
            return l;
        return tagContains(tagsC(l), 'v') ? s : l;
    case 3: {
        if (tagContains(tagsC(1), 'w'))
            return l;
        const std::string_view rest = textAt(l, 1);
        // The cast matters where char is signed: a GBK lead byte would be negative there and pass
        // as below 0x80. The word stays whole at the end of the text or before an ASCII byte.
        return rest.empty() || static_cast<unsigned char>(rest[0]) < 0x80 ? l : s;
    }
    case 4:
        if (prev && hasAnyOf(pTags, "vp"))
            return l;
        return hasAnyOf(c2, "vp") ? s : l;
    case 5: return hasAnyOf(c2, "fs") ? s : l;
    case 6: return tagContains(c2, 'v') ? s : l;
    case 7: return hasAnyOf(c2, "nm") ? s : l;
    case 8: return prev && hasAnyOf(pTags, "va") ? s : l;
    case 9: return hasAnyOf(c2, "umn") ? s : l;
    case 10: return !prev || !tagContains(pTags, 'v') || tagContains(pTags, 'a') ? l : s;
    case 11: return prev && hasAnyOf(pTags, "dv") ? s : l;
    case 12: return textAt(l, m_longest[2]) == gbk::kHao ? s : l;
    case 13: return tagContains(c2, 'v') ? l : s;
    case 14: return prev && tagContains(pTags, 'd') ? s : l;
    case 15: return tagContains(c2, 'f') ? s : l;
    case 16: return hasAnyOf(c2, "nw") ? s : l;
    default: return l;
    }
}

void AmbiguityResolver::pathSearch()
{
    m_bestLength = 0;
    // Starts below zero so that a path scoring 0 can still be taken; a best length of 0 afterwards
    // means that no path was found.
    m_bestScore = -1.0;
    m_path[0] = 0;
    walkPaths(0, 0);
}

// Every path from the first listed position to the last, each step going to
// the next listed position or the one after it.
void AmbiguityResolver::walkPaths(int from, int depth)
{
    if (from == m_positionCount - 1) {
        // With the start as the only position there is no step to score.
        if (depth == 0)
            return;
        int n = 0;
        const WordTable& w = m_segmenter.words();
        // Builds the tag sequence as left neighbour, words of the path, then tail. At the
        // beginning, a path of two known words gives "^", their two tag strings and the tail, four
        // entries in all.
        m_sequence[n++] = w.count() > 0 ? w.tags(w.count() - 1) : std::string_view("^");
        for (int k = 0; k < depth; ++k)
            if (const Recorded* r = recorded(m_positions[m_path[k]], m_positions[m_path[k + 1]]))
                m_sequence[n++] = r->tags.view();
        m_sequence[n++] = m_tail.view();
        const double score = m_tagger.sequenceScore(m_sequence.data(), static_cast<std::size_t>(n));
        // On equal scores the earlier path stays. Step 1 is walked before step 2, so over three
        // positions 0-1-2 is scored before 0-2 and wins a tie.
        if (score > m_bestScore) {
            m_bestScore = score;
            m_bestLength = depth;
            // A path of depth steps has depth + 1 positions, hence the extra element.
            std::copy(m_path.begin(), m_path.begin() + depth + 1, m_bestPath.begin());
        }
        return;
    }
    for (int step = 1; step <= 2 && from + step < m_positionCount; ++step) {
        // Each step overwrites the same slot, so nothing has to be undone when the recursion
        // returns.
        m_path[depth + 1] = from + step;
        walkPaths(from + step, depth + 1);
    }
}

// Emits the whole chain, not just its first word. With positions 0, 2, 3, 5 and best path 0, 2, 3
// the cuts lie at 0, 3 and 5, giving words of three and two characters. On a failure it stops, and
// the words already emitted stay.
bool AmbiguityResolver::emitBestPath()
{
    if (m_bestLength == 0)
        return m_segmenter.emitChars(m_longest[0], tagsA(m_longest[0]));
    for (int k = 0; k < m_bestLength; ++k) {
        const int a = m_positions[m_bestPath[k]];
        const int b = m_positions[m_bestPath[k + 1]];
        // A step that is no lexicon word still holds text: it becomes a word
        // with an empty tag string for the tagger to guess.
        const Recorded* r = recorded(a, b);
        if (!m_segmenter.emitChars(static_cast<std::size_t>(b - a), r ? r->tags.view() : std::string_view()))
            return false;
    }
    return true;
}

} // namespace wordfen
