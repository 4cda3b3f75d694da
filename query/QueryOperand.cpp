#include "query/QueryOperand.h"

#include "z39_50_control/PostfixQuery.h"

namespace query {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QStringList splitQueryTokens(const QString& query)
{
    return PostfixQuery::tokenize(query);
}

OperandSplit splitOperandToken(const QString& token)
{
    const PostfixQuery::OperandParts parts = PostfixQuery::splitOperand(token);
    OperandSplit split;
    split.hasAttributes = parts.hasAttributes;
    split.term = parts.term;
    if (!parts.hasAttributes)
        return split;
    // The control keeps only the values; the attribute text is kept here as
    // written, from the first "/" of the trailing run of digits and slashes.
    qsizetype i = token.size() - 1;
    while (i > 0 && (isAsciiDigit(token[i]) || token[i] == QLatin1Char('/')))
        --i;
    split.attributes = token.mid(token.indexOf(QLatin1Char('/'), i));
    split.quoted = token.startsWith(QLatin1Char('"'));
    const QStringList fields = split.attributes.mid(1).split(QLatin1Char('/'));
    for (qsizetype f = 0; f < fields.size() && f < qsizetype(split.values.size()); ++f)
        split.values[f] = fields[f];
    return split;
}

bool isOperatorWord(const QString& token)
{
    for (const char* word : {"and", "or", "not"}) {
        if (token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace query
