#pragma once
// Turns one sentence into words with the tag strings the lexicons give them:
// ASCII runs become number, word and punctuation tokens, Chinese text is
// matched against the lexicons (longest match, with the ambiguity resolver
// deciding where several words start at one place), and characters no lexicon
// knows are gathered into one word with an empty tag string. It owns the
// position in the sentence; the word table and the lexicons are the caller's.
// Every byte of the sentence ends up in exactly one word.

#include "segmenter/AmbiguityResolver.h"
#include "segmenter/CandidateSet.h"
#include "segmenter/Lexicon.h"
#include "segmenter/WordTable.h"

#include <array>
#include <string_view>
#include <vector>

namespace wordfen {

class StatisticalTagger;

class SentenceSegmenter
{
public:
    SentenceSegmenter(WordTable& words, StatisticalTagger& tagger);

    // The lexicons in the order they are consulted: user lexicons first, the
    // basic one last (so that it wins for a word in both).
    void setLexicons(std::vector<Lexicon*> lexicons) { m_lexicons = std::move(lexicons); }

    void segment(std::string_view sentence);
    // The tag of a word that no lexicon tagged: "m" for digits, "w" for one
    // punctuation mark, "x" for mixed bytes and symbols, else none.
    static std::string_view defaultTag(std::string_view word);

    // What the ambiguity resolver uses.
    std::string_view sentence() const { return m_sentence; }
    std::size_t position() const { return m_pos; }
    WordTable& words() { return m_words; }
    // The lexicon words that start at byte at. The resolver asks again for the
    // positions it looked ahead at, so the last few answers of the sentence are kept.
    void collect(std::size_t at, CandidateSet& set);
    // Emits the next word of chars characters (a pending unknown run first);
    // false when the word table refused it.
    bool emitChars(std::size_t chars, std::string_view tags);

private:
    bool emitBytes(std::size_t bytes, std::string_view tags);
    bool flushUnknown();
    bool asciiRun();
    bool keptInsideToken(std::size_t at) const;
    bool emitAsciiToken(std::size_t length);
    void lookUp(std::size_t at, CandidateSet& set);

    WordTable& m_words;
    AmbiguityResolver m_resolver;
    std::vector<Lexicon*> m_lexicons;
    std::string_view m_sentence;
    std::size_t m_pos = 0;
    std::size_t m_unknownStart = 0;
    bool m_unknownPending = false;
    CandidateSet m_candidates;
    struct Collected
    {
        std::size_t at = 0;
        CandidateSet set;
    };
    static constexpr int kKeptAnswers = 8;
    std::array<Collected, kKeptAnswers> m_collected;
    int m_collectedCount = 0;
    int m_collectedNext = 0;
};

} // namespace wordfen
