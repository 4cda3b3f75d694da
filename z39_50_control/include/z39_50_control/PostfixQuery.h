#pragma once
// The host's query text: blank-separated postfix tokens. An operand is a term (in
// double quotes when it holds blanks) followed by up to six slash-separated Bib-1
// attribute values, or else a result-set name; "and", "or" and "not" (any letter
// case) follow their two operands.

#include "z39_50_control/TarnicGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

class TARNIC_EXPORT PostfixQuery
{
public:
    static constexpr int kMaxTokens = 100;
    static constexpr int kAttributeTypes = 6; // use, relation, position, structure,
                                              // truncation, completeness

    enum Kind { And = 0, Or = 1, Not = 2, Operand = 3 };

    struct Node
    {
        Kind kind = Operand;
        QString text;
        int left = -1;  // operators: index of the left operand's subtree root
        int right = -1; // operators: index of the right operand's subtree root
    };

    struct Attribute
    {
        int type = 0;
        int value = 0;
        bool operator==(const Attribute&) const = default;
    };

    struct OperandParts
    {
        bool hasAttributes = false; // false: the token names a result set
        QString term;               // without its quotes
        QList<Attribute> attributes;
    };

    // Splits the query into tokens and links them into one tree whose root is the
    // last token. false: the query is not usable; errors() tells why.
    bool parse(const QString& query);
    const QList<Node>& nodes() const { return m_nodes; }
    int root() const { return int(m_nodes.size()) - 1; }
    QString errors() const { return m_errors; }

    static QStringList tokenize(const QString& query);
    static OperandParts splitOperand(const QString& token);

private:
    int link(int index, bool* ok);

    QList<Node> m_nodes;
    QString m_errors;
};
