#pragma once
// One token of a postfix query string read exactly as the control's parser
// reads it, so that every reader of a query here (charset conversion, search
// history) sees the same terms and attributes as the target will. Pure
// functions over text; any input is accepted.

#include <QString>
#include <QStringList>

#include <array>

namespace query {

struct OperandSplit
{
    bool hasAttributes = false;    // false: a result-set name or an operator word
    bool quoted = false;           // the term was written between double quotes
    QString term;                  // without its quotes
    QString attributes;            // the attribute part from its first "/"
    std::array<QString, 6> values; // use, relation, position, structure, truncation, completeness
};

// Blank-separated tokens; a token that opens a double quote runs to the closing
// one and then on to the next blank.
QStringList splitQueryTokens(const QString& query);

// The attribute part is the trailing run of digits and "/" from its first "/"
// (so "978/7/4/////" keeps "978/7" as its term); a quoted term ends at its
// closing quote.
OperandSplit splitOperandToken(const QString& token);

// "and", "or", "not" in any letter case, as the control takes them.
bool isOperatorWord(const QString& token);

} // namespace query
