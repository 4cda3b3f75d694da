/*
 * Answers whether a record's value was already searched for in a given database. The three public
 * lookups differ only in the test they hand to anyNewestRow, which reads the history, decodes each
 * row and stops at the first match. Their tests check type and database first and compare words
 * last. Types and databases are trimmed on the stored side only, so callers must pass theirs
 * without outer blanks.
 */
#include "submit/HistoryLookup.h"

#include "platform/core/VbRuntime.h"
#include "query/QueryEncoding.h"
#include "query/SearchHistory.h"
#include "shell/LocalStore.h"
#include "submit/WordNormalisation.h"

namespace submit {

template <typename Match>
bool HistoryLookup::anyNewestRow(Match match)
{
    const QList<shell::SearchHistoryRow> rows = m_store.searchHistory().rows();
    // Checked before the rows are used: a failed read would otherwise look like an empty history
    // and answer "not searched".
    if (m_store.lastError() != shell::LocalStoreError::None)
        throw vb::RuntimeError(shell::localStoreErrorNumber(m_store.lastError()), m_store.lastErrorText());
    // A history shorter than 30 rows is examined whole; an older match beyond that limit is not
    // found.
    const int examined = int(std::min<qsizetype>(rows.size(), kNewestRows));
    for (int i = 0; i < examined; ++i) {
        const shell::SearchHistoryRow& r = rows.at(i);
        const Row row{r.stype.trimmed(), query::hexToUnicode(r.sword, m_sink).trimmed(), r.dbname.trimmed()};
        if (match(row))
            return true;
    }
    return false;
}

bool HistoryLookup::typeMatches(const QString& stored, const QString& requested)
{
    // Compares only as far as the shorter type reaches, so "AB" and "AB3" agree in either order.
    const qsizetype n = std::min(stored.size(), requested.size());
    return QStringView(stored).left(n) == QStringView(requested).left(n);
}

bool HistoryLookup::historyhasword(const QString& type, const QString& word, const QString& database)
{
    if (type == QLatin1String("ISBN") || type == QLatin1String("ISSN")) {
        // Only the record's word is lowered, so "12X" is found when the history holds "12x".
        // Blanks inside the stored word are kept here.
        const QString lowered = word.toLower();
        return anyNewestRow(
            [&](const Row& row) { return row.type == type && row.database == database && row.word == lowered; });
    }
    return anyNewestRow([&](const Row& row) {
        return typeMatches(row.type, type) && row.database == database
               && m_words.wordequals(query::squeezeSpaces(row.word, 1), word);
    });
}

bool HistoryLookup::historyhasterm(const QString& type, const QString& word, const QString& database,
                                   int blankFlag, int kind, int mark13)
{
    return anyNewestRow([&](const Row& row) {
        if (!typeMatches(row.type, type) || row.database != database)
            return false;
        QString stored = blankFlag == 1 ? query::squeezeSpaces(row.word, 1) : row.word;
        // Stored "7302123456" is cut to "730212345", which lies inside 9787302123453. The other
        // way round, stored "9787302123453" gives the same nine digits from index 3. Words of
        // other lengths are compared uncut.
        if (kind == 0) {
            // A 10-digit search less its check digit lies inside the record's
            // 13 digits; a 13-digit search less prefix and check digit inside
            // the record's 10.
            if (mark13 == 1 && stored.size() == 10)
                stored = stored.left(9);
            else if (mark13 == 0 && stored.size() == 13
                     && (stored.startsWith(QLatin1String("978")) || stored.startsWith(QLatin1String("979"))))
                stored = stored.mid(3, 9);
            return m_words.wordcontains(stored, word);
        }
        // typeMatches may have ignored a final "3", so the stored type is asked here: with it the
        // word may stand anywhere in the title, without it only at the start.
        if (row.type.endsWith(QLatin1Char('3')))
            return m_words.wordcontains(stored, word);
        return m_words.wordstartswith(stored, word);
    });
}

bool HistoryLookup::historyhasprefix(const QString& type, const QString& word, const QString& database,
                                     int blankFlag)
{
    // Unlike the title rules of historyhasterm, a stored type ending in "3" gets no wider match
    // here.
    return anyNewestRow([&](const Row& row) {
        if (!typeMatches(row.type, type) || row.database != database)
            return false;
        const QString stored = blankFlag == 1 ? query::squeezeSpaces(row.word, 1) : row.word;
        return m_words.wordstartswith(stored, word);
    });
}

} // namespace submit
