/*
 * Makes query conditions and renders them as display text or as query tokens. Createtag resolves
 * the chosen labels to stored values once and keeps them beside the untouched term. The rendering
 * methods then work from those kept parts alone, and both tag() and token() take their ending from
 * attributePart(), so the two cannot differ in their attributes.
 */
#include "query/QueryCondition.h"

#include "platform/core/SettingKeys.h"
#include "query/QueryEncoding.h"
#include "query/QueryTexts.h"
#include "query/RowTerms.h"
#include "shell/SinkMessages.h"

#include <QStringList>

namespace query {

namespace {

QString attributeValue(const platform::SettingsStore& store, platform::SettingList attributes,
                       const QString& label)
{
    // An attribute the user did not choose is not looked up; its value stays empty.
    return label.isEmpty() ? QString() : platform::readListEntry(store, attributes, label);
}

} // namespace

QString QueryCondition::text() const
{
    return label + QLatin1Char(' ') + relationSymbol + QLatin1Char(' ') + term;
}

QString QueryCondition::attributePart() const
{
    // Empty values are joined too, because a value is recognised by its position. Use 4 and
    // relation 3 with nothing else give "/4/3////".
    QStringList fields(values.begin(), values.end());
    return QLatin1Char('/') + fields.join(QLatin1Char('/'));
}

QString QueryCondition::tag() const
{
    return term + attributePart();
}

QString QueryCondition::token(const QString& charset, platform::MessageSink& sink) const
{
    if (charset.compare(QLatin1String("GBK"), Qt::CaseInsensitive) == 0)
        return QLatin1Char('"') + term + QLatin1Char('"') + attributePart();
    // Lower case matters here: toCharsetHex compares the Unicode names exactly, so "UTF-8" as
    // typed would not be recognised.
    return toCharsetHex(term, charset.toLower(), sink) + attributePart();
}

QString relationSymbol(const QString& relationLabel)
{
    // The empty label comes first so that a condition without a chosen relation reads as "=".
    static const QList<QPair<QString, QString>> kSymbols = {
        {QString(), QStringLiteral("=")},
        {QStringLiteral("equal"), QStringLiteral("=")},
        {QStringLiteral("not equal"), QStringLiteral("<>")},
        {QStringLiteral("greater or equal"), QStringLiteral(">=")},
        {QStringLiteral("less than or equal"), QStringLiteral("<=")},
        {QStringLiteral("less than"), QStringLiteral("<")},
    };
    for (const auto& [label, symbol] : kSymbols) {
        if (label == relationLabel)
            return symbol;
    }
    // Relations without a symbol show their label, so "phonetic" appears as the word itself.
    return relationLabel;
}

QString makeNodeText(const QString& term, const QString& pointLabel, const QString& relationLabel)
{
    // Gives the same form as QueryCondition::text(), for a caller that has only the labels and no
    // condition; the two must be changed together.
    return pointLabel + QLatin1Char(' ') + relationSymbol(relationLabel) + QLatin1Char(' ') + term;
}

QueryCondition Createtag(const platform::SettingsStore& store, platform::MessageSink& sink, const QString& term,
                         const QString& pointLabel, const AttributeChoice& choice)
{
    // The message does not stop the work: a condition is still built, with the point's label in
    // the use field if no number is found.
    if (platform::readList(store, platform::SettingList::QueryPoints).isEmpty())
        shell::tell(sink, queryText(texts::kSectionEmpty));
    QueryCondition condition;
    condition.label = pointLabel;
    condition.relationSymbol = relationSymbol(choice.relation);
    condition.term = term;
    // The order of these entries is the order of the fields in the token, so it must match the
    // values array. Moving one would send its value as another attribute.
    condition.values = {
        queryPointUse(store, pointLabel).value_or(pointLabel),
        attributeValue(store, platform::SettingList::QueryRelations, choice.relation),
        attributeValue(store, platform::SettingList::QueryPositions, choice.position),
        attributeValue(store, platform::SettingList::QueryStructures, choice.structure),
        attributeValue(store, platform::SettingList::QueryTruncations, choice.truncation),
        attributeValue(store, platform::SettingList::QueryCompleteness, choice.completeness),
    };
    return condition;
}

} // namespace query
