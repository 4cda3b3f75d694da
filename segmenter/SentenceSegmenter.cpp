/*
 * Walks a sentence from left to right and adds its words to the word table, with m_pos as the
 * start of the next word. segment alternates between asciiRun, which takes the bytes 1 to 127 at
 * the position, and a lexicon lookup for the character after them. A lookup without a match
 * extends a pending run of unknown characters, a single match is emitted at once, and several go
 * to the resolver, which works through collect and emitChars. Words are emitted through emitBytes,
 * which adds the pending run first so that the table stays in text order.
 */
#include "segmenter/SentenceSegmenter.h"

#include "segmenter/GbkWords.h"
#include "segmenter/WordList.h"

#include <algorithm>

namespace wordfen {

namespace {

unsigned char byteAt(std::string_view s, std::size_t i)
{
    return static_cast<unsigned char>(s[i]);
}

bool isAsciiPunct(unsigned char c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// Numbers and dates: digits with the characters that join them.
bool isNumberToken(std::string_view token)
{
    return std::all_of(token.begin(), token.end(), [](char c) {
        return isDigit(static_cast<unsigned char>(c))
               || std::string_view(" #+,-./:").find(c) != std::string_view::npos;
    });
}

} // namespace

SentenceSegmenter::SentenceSegmenter(WordTable& words, StatisticalTagger& tagger)
    : m_words(words), m_resolver(*this, tagger)
{
}

void SentenceSegmenter::segment(std::string_view sentence)
{
    m_sentence = sentence;
    m_pos = 0;
    m_unknownPending = false;
    // The kept answers are keyed by byte position alone, so they must be dropped when the sentence
    // changes.
    m_collectedCount = 0;
    m_collectedNext = 0;
    m_words.reset(sentence);
    while (asciiRun() && m_pos < m_sentence.size()) {
        collect(m_pos, m_candidates);
        bool emitted = true;
        if (m_candidates.count == 0) {
            // Unknown character: it joins the pending run of unknown ones.
            if (!m_unknownPending) {
                m_unknownStart = m_pos;
                m_unknownPending = true;
            }
            // A single byte may be left at the end of the sentence; the minimum keeps m_pos from
            // passing it.
            m_pos += std::min<std::size_t>(2, m_sentence.size() - m_pos);
        } else if (m_candidates.count == 1) {
            emitted = emitChars(m_candidates.longest, m_candidates.tagsOf(m_candidates.longest));
        } else {
            emitted = m_resolver.resolve();
        }
        if (!emitted)
            return;
    }
    flushUnknown();
}

void SentenceSegmenter::collect(std::size_t at, CandidateSet& set)
{
    for (int i = 0; i < m_collectedCount; ++i) {
        if (m_collected[size_t(i)].at == at) {
            set = m_collected[size_t(i)].set;
            return;
        }
    }
    lookUp(at, set);
    // The slots are used in a ring: the ninth position looked up replaces the oldest answer.
    Collected& kept = m_collected[size_t(m_collectedNext)];
    kept.at = at;
    kept.set = set;
    m_collectedNext = (m_collectedNext + 1) % kKeptAnswers;
    m_collectedCount = std::min(m_collectedCount + 1, kKeptAnswers);
}

void SentenceSegmenter::lookUp(std::size_t at, CandidateSet& set)
{
    set.clear();
    if (at + 2 > m_sentence.size())
        return;
    const std::size_t remaining = (m_sentence.size() - at) / 2;
    const unsigned char b0 = byteAt(m_sentence, at);
    const unsigned char b1 = byteAt(m_sentence, at + 1);
    for (Lexicon* lexicon : m_lexicons) {
        const Lexicon::Range& range = lexicon->range(b0, b1);
        if (range.count == 0)
            continue;
        // The search never goes past the sentence: if the longest word of the range has 6
        // characters but only 3 are left, at most 3 are compared.
        const std::size_t longest = std::min<std::size_t>({range.longest, CandidateSet::kLongest, remaining});
        lexicon->matchPrefixes(m_sentence.substr(at), range, longest,
                               [&set](std::size_t j, std::string_view tags) {
                                   set.found[j] = true;
                                   set.tags[j].assign(tags);
                                   ++set.count;
                                   set.longest = std::max(set.longest, static_cast<int>(j));
                               });
    }
}

bool SentenceSegmenter::emitChars(std::size_t chars, std::string_view tags)
{
    return emitBytes(std::min(2 * chars, m_sentence.size() - m_pos), tags);
}

bool SentenceSegmenter::flushUnknown()
{
    if (!m_unknownPending)
        return true;
    m_unknownPending = false;
    // The run has no stored length; it reaches up to m_pos, so it must be flushed before m_pos
    // moves over the next word.
    return m_words.add(m_unknownStart, m_pos - m_unknownStart, {});
}

bool SentenceSegmenter::emitBytes(std::size_t bytes, std::string_view tags)
{
    if (!flushUnknown())
        return false;
    if (bytes == 0)
        return true;
    // m_pos moves only after the table has taken the word, so a refusal leaves it at the word's
    // start and ends segment.
    if (!m_words.add(m_pos, bytes, tags))
        return false;
    m_pos += bytes;
    return true;
}

std::string_view SentenceSegmenter::defaultTag(std::string_view word)
{
    // all_of is true for an empty range, so without this test an empty word would be tagged m.
    if (word.empty())
        return {};
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    const bool allAscii = std::all_of(word.begin(), word.end(), ascii);
    const bool noAscii = std::none_of(word.begin(), word.end(), ascii);
    if (std::all_of(word.begin(), word.end(), [](char c) { return isDigit(static_cast<unsigned char>(c)); }))
        return "m";
    if (word.size() == 1 && isAsciiPunct(static_cast<unsigned char>(word[0])) && word[0] != '_' && word[0] != '-')
        return "w";
    if (inList(word, gbk::kPunctuationWords))
        return "w";
    if (!allAscii && !noAscii)
        return "x";
    // In GB2312 the Chinese characters start at lead byte 0xB0 and the rows below hold symbols,
    // hence the limit 0xAF.
    if (word.size() == 2 && noAscii && static_cast<unsigned char>(word[0]) <= 0xAF)
        return "x";
    return {};
}

bool SentenceSegmenter::keptInsideToken(std::size_t at) const
{
    const unsigned char c = byteAt(m_sentence, at);
    // Between two digits these marks belong to the number, so 3.5 and 12:30 stay whole, while the
    // comma in "3,a" becomes a word of its own.
    if (c == '.' || c == ',' || c == ':')
        return at > 0 && isDigit(byteAt(m_sentence, at - 1)) && at + 1 < m_sentence.size()
               && isDigit(byteAt(m_sentence, at + 1));
    // These signs stay in a token such as a-b, but are cut off when the two bytes before them are
    // both 0x80 or above.
    if (std::string_view("/@+-_#%&").find(static_cast<char>(c)) != std::string_view::npos)
        return !(at >= 2 && byteAt(m_sentence, at - 1) >= 0x80 && byteAt(m_sentence, at - 2) >= 0x80);
    return false;
}

bool SentenceSegmenter::emitAsciiToken(std::size_t length)
{
    // This must return before emitBytes: segment calls asciiRun ahead of each character, and a
    // flush for an empty token would split a run of unknown characters into single ones.
    if (length == 0)
        return true;
    return emitBytes(length, isNumberToken(m_sentence.substr(m_pos, length)) ? "m" : "n");
}

bool SentenceSegmenter::asciiRun()
{
    // m_pos stays at the start of the pending token while scan moves on.
    std::size_t scan = m_pos;
    while (scan < m_sentence.size() && byteAt(m_sentence, scan) >= 1 && byteAt(m_sentence, scan) <= 127) {
        if (isAsciiPunct(byteAt(m_sentence, scan)) && !keptInsideToken(scan)) {
            // For "a,b" the comma is met at scan 1: "a" is emitted as n, then the comma as w,
            // which brings m_pos to 2. The step below moves scan there too, and "b" is emitted
            // after the loop.
            if (!emitAsciiToken(scan - m_pos) || !emitBytes(1, "w"))
                return false;
        }
        ++scan;
    }
    return emitAsciiToken(scan - m_pos);
}

} // namespace wordfen
