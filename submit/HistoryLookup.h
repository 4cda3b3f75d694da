#pragma once
// Whether a key of a record was searched recently: the three lookups of the
// duplicate-search proof over the 30 newest rows of the local store's search
// history (table_SHis), newest first. A row's word is its stored hexadecimal
// form decoded as UTF-8; how it must meet the record's value (equal,
// contained, leading) is the lookup's, the character comparison is
// WordNormalisation's. Every call reads the table again; nothing is cached.
//
// A failure of the store (not open, table missing) is thrown as
// vb::RuntimeError with the store's error number and text, for the proof to
// report; the rows themselves are trusted to be what the query builder wrote.

#include <QString>

namespace platform {
class MessageSink;
}

namespace shell {
class LocalStore;
struct SearchHistoryRow;
}

namespace submit {

class WordNormalisation;

class HistoryLookup
{
public:
    // Rows examined per lookup, newest first.
    static constexpr int kNewestRows = 30;

    // sink shows a word that does not decode ("转换失败！").
    HistoryLookup(shell::LocalStore& store, const WordNormalisation& words, platform::MessageSink& sink)
        : m_store(store), m_words(words), m_sink(sink)
    {
    }

    // "ISBN" and "ISSN": the stored word equals the word lower-cased, the type
    // exactly; other types: wordequals of the stored word without blanks.
    bool historyhasword(const QString& type, const QString& word, const QString& database);
    // blankFlag 1 removes the stored word's blanks; kind 0 the ISBN rules
    // (mark13 1 when the record's ISBN has 13 digits), kind 1 the title rules.
    bool historyhasterm(const QString& type, const QString& word, const QString& database, int blankFlag, int kind,
                        int mark13);
    // The value begins with the stored word.
    bool historyhasprefix(const QString& type, const QString& word, const QString& database, int blankFlag);

private:
    struct Row
    {
        QString type;
        QString word;
        QString database;
    };
    template <typename Match>
    bool anyNewestRow(Match match);
    static bool typeMatches(const QString& stored, const QString& requested);

    shell::LocalStore& m_store;
    const WordNormalisation& m_words;
    platform::MessageSink& m_sink;
};

} // namespace submit
