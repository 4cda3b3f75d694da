#pragma once
// The word segmenter: loads every lexicon and rule table from a folder, then
// cuts GBK text into sentences and words and tags each word with a one-letter
// part of speech. It owns all tables, the per-sentence state (sized once for
// the largest sentence, so nothing allocates per sentence once warm) and the
// text of every error counted while loading. It trusts nothing about the
// text it is given or the files it reads: every byte of the text comes out in
// exactly one word (white space aside), whatever it holds.

#include "segmenter/AffixRules.h"
#include "segmenter/ErrorLog.h"
#include "segmenter/Lexicon.h"
#include "segmenter/ReduplicationRules.h"
#include "segmenter/RowTable.h"
#include "segmenter/SentenceSegmenter.h"
#include "segmenter/SentenceSplitter.h"
#include "segmenter/StatisticalTagger.h"
#include "segmenter/SuffixChains.h"
#include "segmenter/TagRules.h"
#include "segmenter/TagStatistics.h"
#include "segmenter/WordTable.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace wordfen {

struct OutputStyle
{
    bool withTags = false;
    std::string_view tagSep = "/";
    std::string_view wordSep = "  ";
};

class Segmenter
{
public:
    Segmenter();
    Segmenter(const Segmenter&) = delete;
    Segmenter& operator=(const Segmenter&) = delete;

    // Loads the data files of folder (a path ending in "/"), replacing what
    // was loaded before; true when no error was counted.
    bool load(const std::string& folder);
    void unload();
    const std::vector<std::string>& loadErrors() const { return m_loadErrors; }

    // Segments a whole text and appends its output; the number of words.
    int segmentText(std::string_view text, const OutputStyle& style, std::string& out);

    // Sentence by sentence, for callers that read a stream: the next sentence
    // of text from the cursor (false when only white space was left), then its
    // words, then their output (with the paragraph break the cursor holds).
    bool nextSentence(std::string_view text, SentenceCursor& cursor);
    int segmentSentence();
    void appendSentence(const OutputStyle& style, SentenceCursor& cursor, std::string& out) const;

    // The words of the last sentence, for tests.
    const WordTable& words() const { return m_words; }
    // The one-letter tag written for word i (NUL for none).
    char tagLetter(int i) const;

    // Reads the bytes of one data file, chosen by its name in the folder
    // ("UsrLex0", "pre.txt", ...), counting its errors; false for a name that
    // is no data file. path names the file in error texts.
    bool loadData(std::string_view fileName, std::string_view data, std::string_view path);
    int errorCount() const { return m_errors.count(); }

private:
    void loadLexicons(const std::string& folder);
    bool loadAffixes(const std::string& folder);
    bool loadReduplication(const std::string& folder);
    void loadStatistics(const std::string& folder);
    void relinkLexicons();
    bool loadFile(const std::string& folder, std::string_view fileName, bool reportMissing);

    ErrorLog m_errors;
    std::vector<std::string> m_loadErrors;
    Lexicon m_basic;
    std::array<Lexicon, 3> m_user;
    int m_userCount = 0;
    RowTable m_prefixes;
    RowTable m_suffixes;
    SuffixChains m_chains;
    std::array<RowTable, 4> m_reduplication; // AA, AABB, ABB, A-li-AB
    TagStatistics m_statistics;

    char m_sentence[SentenceSplitter::kCapacity];
    std::size_t m_sentenceLength = 0;
    WordTable m_words;
    StatisticalTagger m_tagger;
    SentenceSegmenter m_segmenter;
    AffixRules m_affixRules;
    ReduplicationRules m_reduplicationRules;
    TagRules m_tagRules;
};

} // namespace wordfen
