/*
 * Keeps the searches of a session under the names Set1, Set2 and so on, and replaces such names in
 * a new query by the queries recorded for them. Names are reused in a ring, so a new search may
 * overwrite the very set its query refers to; the overwritten query is held aside for that case.
 * Expansion is recursive and tracks the sets being expanded.
 */
#include "results/ResultSetHistory.h"

#include "query/QueryEncoding.h"

namespace results {

QString ResultSetHistory::beginSearch(const QString& query, const QString& displayText, const QString& limit)
{
    // After kSets the numbering returns to 1. A reused name keeps its place in m_names, so the
    // list does not grow or reorder.
    m_number = m_number >= kSets ? 1 : m_number + 1;
    m_current = QStringLiteral("Set") + QString::number(m_number);
    if (!m_names.contains(m_current))
        m_names.append(m_current);
    // Must be read before the insert below overwrites it.
    m_replacedQuery = m_queries.contains(m_current) ? std::optional<QString>(m_queries.value(m_current))
                                                    : std::nullopt;
    m_queries.insert(m_current, query);
    m_displayTexts.insert(m_current, displayText);
    m_limits.insert(m_current, limit);
    // A reused name must not inherit the failure mark of the search it replaces.
    m_failed.remove(m_current);
    return m_current;
}

void ResultSetHistory::markFailed(const QString& name)
{
    if (m_names.contains(name))
        m_failed.insert(name);
}

QStringList ResultSetHistory::displayTexts() const
{
    QStringList texts;
    for (const QString& name : m_names) {
        QString text = m_displayTexts.value(name);
        const QString limit = m_limits.value(name);
        // A limit of several lines is joined by commas to keep each set on one line.
        if (!limit.isEmpty())
            text += QStringLiteral(" 限制：") + QString(limit).replace(QLatin1Char('\n'), QStringLiteral("，"));
        if (m_failed.contains(name))
            text += QStringLiteral("（检索失败）");
        texts.append(text);
    }
    return texts;
}

void ResultSetHistory::remove(const QString& name)
{
    m_names.removeAll(name);
    m_queries.remove(name);
    m_displayTexts.remove(name);
    m_limits.remove(name);
    m_failed.remove(name);
    if (name == m_current)
        m_replacedQuery.reset();
}

std::optional<int> ResultSetHistory::referenceNumber(const QString& token)
{
    const qsizetype at = token.indexOf(QStringLiteral("Set"));
    // The number is read from the fourth character on: "Set12" gives 12, while "xSet1" leaves "t1"
    // and is no reference. A token with a slash is also refused.
    if (at < 0 || token.contains(QLatin1Char('/')))
        return std::nullopt;
    bool ok = false;
    const int n = token.mid(3).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<QString> ResultSetHistory::recordedQuery(int number) const
{
    const QString name = QStringLiteral("Set") + QString::number(number);
    // The current name already holds the new query, so a reference to it means the one it
    // replaced. If Set1 is searched again with a query naming Set1, the earlier Set1 is inserted;
    // without an earlier one there is no value.
    if (name == m_current)
        return m_replacedQuery;
    if (!m_queries.contains(name))
        return std::nullopt;
    return m_queries.value(name);
}

QString ResultSetHistory::expand(const QString& rpn, const QString& charset, platform::MessageSink& sink) const
{
    QSet<int> active;
    // A query without spaces is a single token, which the general path below would skip as the
    // last one. If it names no recorded set it is returned unchanged.
    if (!rpn.contains(QLatin1Char(' '))) {
        const std::optional<int> n = referenceNumber(rpn);
        const std::optional<QString> q = n ? recordedQuery(*n) : std::nullopt;
        if (!q)
            return rpn;
        active.insert(*n);
        const QString inserted = query::convertQueryCharset(*q, charset, sink);
        if (!inserted.contains(QLatin1Char(' ')))
            return expandTokens(inserted, QStringLiteral("GBK"), true, active, sink);
        return expandTokens(inserted, QStringLiteral("GBK"), false, active, sink);
    }
    return expandTokens(rpn, charset, false, active, sink);
}

QString ResultSetHistory::expandTokens(const QString& text, const QString& charset, bool examineLast,
                                       QSet<int>& active, platform::MessageSink& sink) const
{
    QStringList tokens = text.split(QLatin1Char(' '));
    // Without examineLast the final token is left as it stands; a nested query is examined to its
    // end.
    const qsizetype examined = examineLast ? tokens.size() : tokens.size() - 1;
    for (qsizetype t = 0; t < examined; ++t) {
        const std::optional<int> n = referenceNumber(tokens[t]);
        // A set already being expanded stays as plain text, which ends cycles: if Set1 names Set2
        // and Set2 names Set1, the inner Set1 is not expanded.
        if (!n || active.contains(*n))
            continue;
        const std::optional<QString> q = recordedQuery(*n);
        if (!q)
            continue;
        active.insert(*n);
        tokens[t] = expandTokens(query::convertQueryCharset(*q, charset, sink), charset, true, active, sink);
        // Released again, so a second mention of the same set beside this one is expanded too.
        active.remove(*n);
    }
    return tokens.join(QLatin1Char(' '));
}

} // namespace results
