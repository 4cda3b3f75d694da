/*
 * Loads the lexicons and rule tables of a folder and takes text through the passes that cut it
 * into words and tag them. load empties everything first, fills the tables by file name through
 * loadData and gives the segmenter its lexicon pointers. For text, nextSentence puts a sentence
 * into m_sentence, segmentSentence fills m_words and refines it in place, and appendSentence
 * writes m_words out, so the three must run in that order. Loading and segmenting share m_errors,
 * which is why the texts from loading are kept apart in m_loadErrors.
 */
#include "segmenter/Segmenter.h"

#include "segmenter/DataScanner.h"

#include <fstream>

namespace wordfen {

namespace {

// A sentence of n bytes holds at most n words.
constexpr std::size_t kMaxWords = SentenceSplitter::kCapacity;

struct RowFile
{
    const char* name;
    RowTable::Layout layout;
};

// Field widths and row counts of the rule tables (rows count from one; the
// row after the last that fits is the overflow).
const RowFile kPrefixFile{"pre.txt", {3, {3, 7, 7}, 19, " *** Error : Overflow in prefix list !\n"}};
const RowFile kSuffixFile{"suf.txt", {3, {3, 7, 7}, 49, " *** Error : Overflow in suffix list !\n"}};
// The order must match the Lists passed in the constructor, since loadData uses the same index for
// file and table. The last two lists have one column without a width limit; RowTable checks only
// the first `fields` widths, so the zeros play no part.
const RowFile kReduplicationFiles[4] = {
    {"maa.txt", {2, {5, 3, 0}, 699, "Overflow in AA list !\n"}},
    {"maabb.txt", {2, {5, 3, 0}, 299, "Overflow in AABB list !\n"}},
    {"a_abb.txt", {1, {SIZE_MAX, 0, 0}, 199, "Overflow in ABB list !\n"}},
    {"aliab.txt", {1, {SIZE_MAX, 0, 0}, 99, "Overflow in ALIAB list !\n"}},
};

} // namespace

Segmenter::Segmenter()
    : m_words(kMaxWords + 1),
      m_tagger(m_statistics, m_words, kMaxWords),
      m_segmenter(m_words, m_tagger),
      m_affixRules(m_words, m_prefixes, m_suffixes, m_chains),
      m_reduplicationRules(m_words,
                           {m_reduplication[0], m_reduplication[1], m_reduplication[2], m_reduplication[3]}),
      m_tagRules(m_words, kMaxWords)
{
    relinkLexicons();
}

void Segmenter::unload()
{
    m_basic.clear();
    for (Lexicon& l : m_user)
        l.clear();
    m_userCount = 0;
    m_prefixes.clear();
    m_suffixes.clear();
    m_chains.clear();
    for (RowTable& t : m_reduplication)
        t.clear();
    m_statistics.clear();
    m_errors.reset();
    m_loadErrors.clear();
    relinkLexicons();
}

// Only the first m_userCount user lexicons are linked, so this must run again after that count
// changes. The pointers lead to members of this object.
void Segmenter::relinkLexicons()
{
    std::vector<Lexicon*> order;
    for (int k = 0; k < m_userCount; ++k)
        order.push_back(&m_user[k]);
    order.push_back(&m_basic);
    m_segmenter.setLexicons(std::move(order));
}

bool Segmenter::load(const std::string& folder)
{
    unload();
    m_errors.keepTexts(true);
    loadLexicons(folder);
    relinkLexicons();
    // A missing chain or reduplication file leaves the rest unread.
    if (loadAffixes(folder) && loadReduplication(folder))
        loadStatistics(folder);
    // The texts and the count must be taken before the reset below, which readies the log for
    // segmenting.
    m_loadErrors = m_errors.texts();
    const bool clean = m_errors.count() == 0;
    m_errors.keepTexts(false);
    m_errors.reset();
    return clean;
}

bool Segmenter::loadData(std::string_view fileName, std::string_view data, std::string_view path)
{
    if (fileName.size() == 7 && fileName.substr(0, 6) == "UsrLex" && fileName[6] >= '0' && fileName[6] <= '3') {
        // UsrLex0 is the basic lexicon; UsrLex1 to UsrLex3 go to m_user[0] to m_user[2].
        const int k = fileName[6] - '0';
        (k == 0 ? m_basic : m_user[k - 1]).load(data, path, m_errors);
        return true;
    }
    for (const RowFile* file : {&kPrefixFile, &kSuffixFile}) {
        if (fileName == file->name) {
            (file == &kPrefixFile ? m_prefixes : m_suffixes).load(data, path, file->layout, m_errors);
            return true;
        }
    }
    for (int i = 0; i < 4; ++i)
        if (fileName == kReduplicationFiles[i].name) {
            m_reduplication[i].load(data, path, kReduplicationFiles[i].layout, m_errors);
            return true;
        }
    if (fileName == "spec.dat")
        m_chains.load(data, path, m_errors);
    else if (fileName == "ambiwt.stt")
        m_statistics.loadWordTags(data, path, m_errors);
    else if (fileName == "matrix.stt")
        m_statistics.loadMatrix(data, path, m_errors);
    else
        return false;
    return true;
}

// Reads one file of the folder; when it is missing, reports that when asked.
bool Segmenter::loadFile(const std::string& folder, std::string_view fileName, bool reportMissing)
{
    const std::string path = folder + std::string(fileName);
    std::string data;
    if (!readDataFile(path, &data)) {
        if (reportMissing) {
            const bool statistics = fileName.ends_with(".stt");
            m_errors.report(statistics ? "*** File " + path + " not exist ! \n"
                                       : "Can't open file " + path + " for reading");
        }
        return false;
    }
    loadData(fileName, data, path);
    return true;
}

void Segmenter::loadLexicons(const std::string& folder)
{
    // No basic lexicon is no error: every character is then unknown. The user
    // lexicons are read in turn up to the first one missing.
    loadFile(folder, "UsrLex0", false);
    // A gap ends the search: with UsrLex1 and UsrLex3 present but no UsrLex2, m_userCount is 1 and
    // UsrLex3 is not read.
    for (int k = 1; k <= 3; ++k) {
        if (!loadFile(folder, "UsrLex" + std::to_string(k), false))
            break;
        m_userCount = k;
    }
}

// Only a missing spec.dat stops the loading that follows. A missing pre.txt or suf.txt is reported
// and leaves its table empty, but the other files are still read.
bool Segmenter::loadAffixes(const std::string& folder)
{
    loadFile(folder, "pre.txt", true);
    loadFile(folder, "suf.txt", true);
    return loadFile(folder, "spec.dat", true);
}

bool Segmenter::loadReduplication(const std::string& folder)
{
    // All four must be there before any is read.
    for (const RowFile& file : kReduplicationFiles)
        if (!std::ifstream(folder + file.name)) {
            m_errors.report("Can't open file " + folder + file.name + " for reading");
            return false;
        }
    for (const RowFile& file : kReduplicationFiles)
        loadFile(folder, file.name, true);
    return true;
}

void Segmenter::loadStatistics(const std::string& folder)
{
    loadFile(folder, "ambiwt.stt", true);
    loadFile(folder, "matrix.stt", true);
}

// Each call overwrites m_sentence, and SentenceSegmenter keeps a view of that buffer, so finish
// one sentence before asking for the next.
bool Segmenter::nextSentence(std::string_view text, SentenceCursor& cursor)
{
    bool full = false;
    m_sentenceLength = SentenceSplitter::next(text, cursor, m_sentence, &full);
    return m_sentenceLength > 0;
}

int Segmenter::segmentSentence()
{
    m_errors.reset();
    m_segmenter.segment(std::string_view(m_sentence, m_sentenceLength));
    // The table shrinks while the passes merge: each pass ends at the
    // current last word.
    for (int i = 0; i < m_words.count(); ++i) {
        m_affixRules.apply(i);
        // The affix rules may have merged words away, so i can now lie past the last word and must
        // be tested again.
        if (i < m_words.count())
            m_reduplicationRules.apply(i);
    }
    bool ambiguous = false;
    for (int i = 0; i < m_words.count(); ++i) {
        TagText& tags = m_words.tagText(i);
        if (tags.empty())
            tags.assign(SentenceSegmenter::defaultTag(m_words.text(i)));
        // A word is marked when it still has no tag or has a choice of tags: v-n has three bytes
        // and a dash and is marked, while a plain v is settled.
        const bool marked = tags.empty() || (tags.size() > 2 && hasDash(tags));
        m_words.setMarked(i, marked);
        ambiguous = ambiguous || marked;
    }
    // When no word is marked, both tagging passes are skipped; the morpheme pairs are merged in
    // either case.
    if (ambiguous) {
        m_tagRules.disambiguate();
        m_tagger.tagAmbiguousSpans();
    }
    m_tagRules.mergeMorphemePairs();
    // A counted error turns the result into 0, and segmentText then appends nothing for this
    // sentence.
    return m_errors.count() == 0 ? m_words.count() : 0;
}

char Segmenter::tagLetter(int i) const
{
    const std::string_view tags = m_words.tags(i);
    if (tags.empty())
        return '\0';
    // The first letter stands for the whole string, so v-n gives v. The capitals A, N and V are
    // all written as g.
    return tags[0] == 'A' || tags[0] == 'N' || tags[0] == 'V' ? 'g' : tags[0];
}

void Segmenter::appendSentence(const OutputStyle& style, SentenceCursor& cursor, std::string& out) const
{
    for (int i = 0; i < m_words.count(); ++i) {
        out += m_words.text(i);
        if (style.withTags) {
            out += style.tagSep;
            // A word without a tag letter still gets its separator.
            if (const char letter = tagLetter(i))
                out += letter;
        }
        out += style.wordSep;
    }
    // Clearing the flag keeps the same break from being written again after the next sentence.
    if (cursor.paragraph) {
        out += "\r\n\r\n    ";
        cursor.paragraph = false;
    }
}

int Segmenter::segmentText(std::string_view text, const OutputStyle& style, std::string& out)
{
    SentenceCursor cursor;
    int total = 0;
    while (cursor.position < text.size()) {
        // A step that found only white space yields no words. The loop ends through
        // cursor.position alone, so it relies on nextSentence moving the cursor even then.
        if (!nextSentence(text, cursor))
            continue;
        const int n = segmentSentence();
        if (n > 0) {
            appendSentence(style, cursor, out);
            total += n;
        }
    }
    return total;
}

} // namespace wordfen
