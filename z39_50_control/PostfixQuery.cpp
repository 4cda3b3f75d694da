#include "z39_50_control/PostfixQuery.h"

#include "z39_50_control/LeadingInteger.h"

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

PostfixQuery::Kind kindOf(const QString& token)
{
    if (token.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
        return PostfixQuery::And;
    if (token.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0)
        return PostfixQuery::Or;
    if (token.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0)
        return PostfixQuery::Not;
    return PostfixQuery::Operand;
}

} // namespace

QStringList PostfixQuery::tokenize(const QString& query)
{
    // Only the space character separates tokens; a token that opens a quote runs to
    // the closing quote and then on to the next blank.
    QStringList tokens;
    const QChar blank = QLatin1Char(' ');
    const QChar quote = QLatin1Char('"');
    qsizetype i = 0;
    const qsizetype n = query.size();
    while (true) {
        while (i < n && query[i] == blank)
            ++i;
        if (i >= n)
            break;
        qsizetype end = i;
        if (query[i] == quote) {
            end = query.indexOf(quote, i + 1);
            end = end < 0 ? n : end + 1;
        }
        const qsizetype space = query.indexOf(blank, end);
        end = space < 0 ? n : space;
        tokens.append(query.mid(i, end - i));
        i = end;
    }
    return tokens;
}

PostfixQuery::OperandParts PostfixQuery::splitOperand(const QString& token)
{
    OperandParts parts;
    const qsizetype n = token.size();
    if (n == 0)
        return parts;
    // The attribute part is the trailing run of digits and slashes, starting at its
    // first slash; digits before that slash still belong to the term ("978/7").
    qsizetype i = n - 1;
    while (i > 0 && (isAsciiDigit(token[i]) || token[i] == QLatin1Char('/')))
        --i;
    const qsizetype start = token.indexOf(QLatin1Char('/'), i);
    if (start < 0) {
        parts.term = token;
        return parts;
    }
    parts.hasAttributes = true;
    qsizetype slash = start;
    for (int type = 1; type <= kAttributeTypes; ++type) {
        if (type > 1)
            slash = token.indexOf(QLatin1Char('/'), slash + 1);
        if (slash < 0)
            break;
        // An empty value keeps the types in step: "t//3" sends relation 3 only. Only
        // digits follow the slash here, so the value is never negative.
        if (slash + 1 < n && token[slash + 1] != QLatin1Char('/'))
            parts.attributes.append({type, leadingInteger(token, slash + 1)});
    }
    QString term = token.left(start);
    if (term.startsWith(QLatin1Char('"'))) {
        term.remove(0, 1);
        const qsizetype close = term.indexOf(QLatin1Char('"'));
        if (close >= 0)
            term.truncate(close);
    }
    parts.term = term;
    return parts;
}

bool PostfixQuery::parse(const QString& query)
{
    m_nodes.clear();
    m_errors.clear();
    const QStringList tokens = tokenize(query);
    for (const QString& token : tokens) {
        if (m_nodes.size() >= kMaxTokens) {
            m_errors += QLatin1String("Query too big");
            return false;
        }
        Node node;
        node.kind = kindOf(token);
        node.text = token;
        m_nodes.append(node);
    }
    if (m_nodes.isEmpty()) {
        m_errors += QLatin1String("No query provided");
        return false;
    }
    bool ok = true;
    const int rest = link(root(), &ok);
    if (!ok || rest != -1) {
        m_errors += QLatin1String("Ill formed query");
        return false;
    }
    return true;
}

// Links the subtree whose root is at index; result: the index just before the
// subtree. ok becomes false when the tokens there form no subtree.
int PostfixQuery::link(int index, bool* ok)
{
    Node& node = m_nodes[index];
    node.left = node.right = -1;
    if (node.kind == Operand)
        return index - 1;
    if (index < 2) {
        m_errors += QLatin1String("got an operator with fewer than 2 operands");
        *ok = false;
        return index;
    }
    node.right = index - 1;
    const int beforeRight = link(index - 1, ok);
    if (!*ok || beforeRight < 0) {
        *ok = false;
        return index;
    }
    m_nodes[index].left = beforeRight;
    return link(beforeRight, ok);
}
