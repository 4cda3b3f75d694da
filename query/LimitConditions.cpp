/*
 * Moves limit conditions between the settings store, the rows of a panel and the query text.
 * Reading joins each listed number with its label, its choices and the value saved under that
 * label; saving replaces the whole saved list. Building a query reads that saved list again, so a
 * saved limit takes effect without any state being held here. The operators follow their operands
 * in the query text.
 */
#include "query/LimitConditions.h"

#include "platform/core/SettingKeys.h"
#include "query/QueryTexts.h"
#include "query/RowTerms.h"

namespace query {

using platform::Setting;
using platform::SettingList;

namespace {

void appendOperands(QString& query, const QStringList& operands)
{
    // With no operands the query must stay exactly as it was, without a stray operator.
    if (operands.isEmpty())
        return;
    // An empty query gains one operator fewer: its first limit is an operand.
    const qsizetype operators = query.isEmpty() ? operands.size() - 1 : operands.size();
    // Operands are joined first and the operators follow. Query "A" with limits x and y becomes "A
    // x y and and"; an empty query becomes "x y and".
    QStringList parts;
    if (!query.isEmpty())
        parts.append(query);
    parts += operands;
    query = parts.join(QLatin1Char(' '));
    for (qsizetype i = 0; i < operators; ++i)
        query += QStringLiteral(" and");
}

} // namespace

QList<LimitRow> readLimitRows(const platform::SettingsStore& store)
{
    QList<LimitRow> rows;
    const QString members = platform::readValue(store, Setting::LimitPoints);
    if (members.trimmed().isEmpty())
        return rows;
    for (const QString& number : members.split(QLatin1Char(','))) {
        LimitRow row;
        row.number = number;
        row.label = platform::readListEntry(store, SettingList::QueryPoints, number);
        // A number without a list of choices still gets a row, only with nothing to pick from.
        if (!number.isEmpty() && platform::listExists(store, SettingList::LimitChoices, number)) {
            for (const auto& value : platform::readList(store, SettingList::LimitChoices, number))
                row.choices.append(value.second);
            // The blank item lets the user lift a limit: a blank text is skipped on saving.
            row.choices.append(QString());
        }
        // Chosen values are stored by label, so a row without a label has nothing to look up.
        if (!row.label.isEmpty())
            row.current = platform::readListEntry(store, SettingList::LimitChosen, row.label);
        rows.append(row);
    }
    return rows;
}

bool saveLimitChoices(platform::SettingsStore& store, platform::MessageSink& sink, const QList<LimitRow>& rows,
                      const QStringList& texts)
{
    // All texts are checked before the store is touched, so one refused text leaves the earlier
    // choices as they were.
    for (const QString& text : texts) {
        if (!acceptTypedTerm(text, sink))
            return false;
    }
    // Emptying the list first is what removes a limit whose text is now blank, since the loop
    // below only writes.
    platform::deleteList(store, SettingList::LimitChosen);
    for (qsizetype i = 0; i < rows.size() && i < texts.size(); ++i) {
        const QString& text = texts[i];
        if (text.trimmed().isEmpty() || rows[i].label.isEmpty())
            continue;
        // Choices may carry a description after the value: "eng--English" is saved as "eng". A
        // text without dashes is saved whole.
        const qsizetype dashes = text.indexOf(QLatin1String("--"));
        platform::writeListEntry(store, SettingList::LimitChosen, rows[i].label,
                                 dashes >= 0 ? text.left(dashes) : text);
    }
    return true;
}

QString limitSummary(const platform::SettingsStore& store)
{
    QStringList lines;
    for (const auto& [label, value] : platform::readList(store, SettingList::LimitChosen)) {
        if (!value.isEmpty())
            lines.append(label + QLatin1Char('=') + value);
    }
    return lines.join(QLatin1Char('\n'));
}

void addLimitFields(const platform::SettingsStore& store, platform::MessageSink& sink, QString& gbkQuery,
                    QString& unicodeQuery)
{
    QStringList gbk;
    QStringList unicode;
    // The pair is taken by value, so that the replacement below changes a copy and not the list
    // being walked.
    for (auto [label, value] : platform::readList(store, SettingList::LimitChosen)) {
        // A value that came into the store some other way still cannot change
        // the query's shape.
        value.replace(QLatin1Char('"'), QLatin1Char(' '));
        if (value.isEmpty())
            continue;
        // Both variants get their operand in the same pass, which keeps the limits in the same
        // order in each.
        gbk.append(makeRowTerm(store, sink, QString(), value, label, TermForm::Quoted));
        unicode.append(makeRowTerm(store, sink, QString(), value, label, TermForm::Hex));
    }
    appendOperands(gbkQuery, gbk);
    appendOperands(unicodeQuery, unicode);
}

} // namespace query
