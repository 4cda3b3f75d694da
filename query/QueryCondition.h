#pragma once
// One condition of the complex query as the attribute dialog makes it: the
// point's label, the relation label the user chose, the term as typed, and the
// six Bib-1 values (use, relation, position, structure, truncation,
// completeness) kept apart, so that the display text and the query token are
// always derived from the kept term and never by splitting a token at a "/".
// Also the two builders the dialog calls, Createtag and makeNodeText.

#include <QString>

#include <array>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace query {

struct QueryCondition
{
    QString label; // the query point's label
    QString relationSymbol = QStringLiteral("=");
    QString term;                  // as typed: no quotes, no conversion
    std::array<QString, 6> values; // use, relation, position, structure, truncation, completeness

    // label, blank, relation symbol, blank, term.
    QString text() const;
    // term/use/relation/position/structure/truncation/completeness (six slashes).
    QString tag() const;
    // The token of a query: the term quoted ("GBK") or as hexadecimal in the
    // connection's character set, then the attribute part of tag().
    QString token(const QString& charset, platform::MessageSink& sink) const;
    // The attribute part of tag(), from its first "/".
    QString attributePart() const;
};

// The attribute labels the user picked (empty: none chosen).
struct AttributeChoice
{
    QString relation;
    QString position;
    QString structure;
    QString truncation;
    QString completeness;
};

// The symbol of a relation label: "" and "equal" "=", "not equal" "<>", "greater
// or equal" ">=", "less than or equal" "<=", "less than" "<", else the label.
QString relationSymbol(const QString& relationLabel);

// makeNodeText: the display text of a condition.
QString makeNodeText(const QString& term, const QString& pointLabel, const QString& relationLabel);

// Createtag: the condition for term on the point with these attribute labels,
// each looked up in its section (relation, position, structure, trunction,
// completeness; a label the section lacks gives an empty value). A point label
// that no query point carries stays in the use field; an empty or missing
// Query_Points shows 3553.
QueryCondition Createtag(const platform::SettingsStore& store, platform::MessageSink& sink, const QString& term,
                         const QString& pointLabel, const AttributeChoice& choice);

} // namespace query
