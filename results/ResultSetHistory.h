#pragma once
// The named result sets of one search window: Set1 to Set8 taken in turn, the
// query and display text that made each, and the rewriting of references to
// them for targets that keep no named result sets. The queries are the
// window's own; a reference to a set without a recorded query is left as it
// stands, and a reference met again while it is being expanded stays as it is,
// so that queries referring to each other in a circle end.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class MessageSink;
}

namespace results {

class ResultSetHistory
{
public:
    static constexpr int kSets = 8;

    // Takes the next name (Set1 after Set8) and records the query that makes
    // it, with the limit conditions the query dialog added to it ("label=value"
    // lines, empty when none). Until the next call, a reference to that name
    // stands for the query it held before (none when it was new).
    QString beginSearch(const QString& query, const QString& displayText, const QString& limit = QString());
    // A target refused the search that made the set: the history says so.
    void markFailed(const QString& name);
    bool failed(const QString& name) const { return m_failed.contains(name); }

    // An authority window's one set, "gf0", recorded nowhere.
    void beginAuthoritySearch()
    {
        m_current = QStringLiteral("gf0");
        m_replacedQuery.reset();
    }
    QString current() const { return m_current; }
    int number() const { return m_number; }
    const QStringList& names() const { return m_names; }
    QString query(const QString& name) const { return m_queries.value(name); }
    // The display texts of names(), in the same order: the window's public
    // resultset and col_history, which the history dialog lists. Each names
    // its limit conditions and, for a refused search, "（检索失败）".
    QStringList displayTexts() const;
    QString displayText(const QString& name) const { return m_displayTexts.value(name); }
    void remove(const QString& name);

    // RpnChangeResultSet: every reference in a query replaced by the query of
    // its set in charset (convertQueryCharset); the token after the last blank
    // is an operator and is not examined.
    QString expand(const QString& rpn, const QString& charset, platform::MessageSink& sink) const;

    // "Set" and a number with no "/": the number, else none.
    static std::optional<int> referenceNumber(const QString& token);

private:
    std::optional<QString> recordedQuery(int number) const;
    QString expandTokens(const QString& text, const QString& charset, bool examineLast, QSet<int>& active,
                         platform::MessageSink& sink) const;

    int m_number = 0;
    QString m_current;
    QStringList m_names;
    QHash<QString, QString> m_queries;
    QHash<QString, QString> m_displayTexts;
    QHash<QString, QString> m_limits;
    QSet<QString> m_failed;
    std::optional<QString> m_replacedQuery; // what the current name held before
};

} // namespace results
