/*
 * Turns the rows of a simple query into text. makeRowTerm builds one operand from a term, a label
 * looked up in the settings and a truncation value; joinRowTerms then chains the operands in
 * postfix order, operators last. The display side is separate: rowDisplayText makes one readable
 * piece per row and joinQueryTerms puts "and" between the pieces. Rows without a term drop out on
 * both sides.
 */
#include "query/RowTerms.h"

#include "platform/core/SettingKeys.h"
#include "query/QueryEncoding.h"
#include "query/QueryTexts.h"
#include "shell/SinkMessages.h"

#include <QStringList>

namespace query {

bool hasQueryPoints(const platform::SettingsStore& store)
{
    return platform::listExists(store, platform::SettingList::QueryPoints);
}

std::optional<QString> queryPointUse(const platform::SettingsStore& store, const QString& label)
{
    for (const auto& [use, pointLabel] : platform::readList(store, platform::SettingList::QueryPoints)) {
        if (pointLabel == label)
            return use;
    }
    return std::nullopt;
}

QString buttonTruncation(int k)
{
    switch (k) {
    case 0: return QString();
    case 2: return QStringLiteral("100");
    case 3: return QStringLiteral("3");
    case 4: return QStringLiteral("101");
    default: return QStringLiteral("1");
    }
}

QString makeRowTerm(const platform::SettingsStore& store, platform::MessageSink& sink, const QString& truncation,
                    const QString& term, const QString& label, TermForm form)
{
    if (!hasQueryPoints(store))
        shell::tell(sink, queryText(texts::kSettingsEmpty));
    const QString use = queryPointUse(store, label).value_or(label);
    QString t = term;
    if (!term.isEmpty() && form == TermForm::Quoted)
        t = QLatin1Char('"') + term + QLatin1Char('"');
    else if (!term.isEmpty() && form == TermForm::Hex)
        t = toCharsetHex(term, QStringLiteral("unicode"), sink);
    // A quoted term abc with use 4 and truncation 1 gives "abc"/4////1/, and an empty term leaves
    // /4////1/, which joinRowTerms recognises by its leading slash.
    return t + QLatin1Char('/') + use + QStringLiteral("////") + truncation + QLatin1Char('/');
}

QString joinRowTerms(const RowTexts& tokens)
{
    static constexpr int kOrder[] = {0, 1, 2, 3, 8, 4, 5, 6, 7};
    QStringList kept;
    for (int row : kOrder) {
        const QString& token = tokens[row];
        if (!token.isEmpty() && !token.startsWith(QLatin1Char('/')))
            kept.append(token);
    }
    QString query = kept.join(QLatin1Char(' '));
    // Postfix needs one operator fewer than operands: tokens a, b and c give "a b c and and", one
    // token stands alone, and none gives an empty text.
    for (qsizetype i = 1; i < kept.size(); ++i)
        query += QStringLiteral(" and");
    return query;
}

QString joinQueryTerms(const RowTexts& parts)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(QStringLiteral(" and "));
}

QString rowDisplayText(const QString& label, const QString& term)
{
    return term.isEmpty() ? QString() : label + QStringLiteral("=/") + term + QLatin1Char('/');
}

} // namespace query
