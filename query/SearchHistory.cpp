/*
 * Records the ISBN, ISSN, title and author terms of a sent query in the local store.
 * parseBoolQuery cuts the postfix query into tokens with nextQueryToken, gathers them in a
 * Recorder, links them into a tree from the last token backwards and then walks that tree from its
 * root. An operand reached on the walk is split, typed by its use number, decoded if the charset
 * calls for it, cleaned by normaliseHistoryTerm and stored once per database. The nodes refer to
 * each other by index, so the list must be complete before linking begins.
 */
#include "query/SearchHistory.h"

#include "platform/core/VbRuntime.h"
#include "query/QueryEncoding.h"
#include "query/QueryOperand.h"
#include "shell/LocalStore.h"
#include "shell/SinkMessages.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace query {

namespace {

// The punctuation of titles and names that a comparison ignores. The
// back-quote stands twice, as it always has; it changes nothing.
const QString& punctuation()
{
    static const QString list = QStringLiteral(
        "！·…-（）～《》，。、\"：；`~!@#$%^&*()_+=|\\{}[]:;'<>,.?/—＋．？﹙﹚〈〉【】「」『』"
        "︻︼﹁﹂﹃﹄”“〝〞‘﹑ˋ`ˊ\t\n\r");
    return list;
}

bool isPunctuation(QChar c)
{
    return punctuation().contains(c);
}

const QChar kBlank = QLatin1Char(' ');

// A token of the postfix query and, for operators, its two operands.
struct TokenNode
{
    enum Type { And = 0, Or = 1, Not = 2, Operand = 3 };
    Type type = Operand;
    QString term;
    // Indexes into the node list; -1 means no operand, which is also what ends the walk in
    // Recorder::record.
    qsizetype left = -1;
    qsizetype right = -1;
};

TokenNode::Type typeOf(const QString& token)
{
    if (token == QLatin1String("and"))
        return TokenNode::And;
    if (token == QLatin1String("or"))
        return TokenNode::Or;
    if (token == QLatin1String("not"))
        return TokenNode::Not;
    return TokenNode::Operand;
}

// Links the subtree that ends at index i; the index just before that subtree.
qsizetype buildQueryNodes(qsizetype i, QList<TokenNode>& nodes)
{
    if (i < 0)
        return 0;
    TokenNode& node = nodes[i];
    if (node.type == TokenNode::Operand)
        return i - 1;
    if (i < 2)
        return i;
    // The right operand ends just before its operator, and the left one ends where the right
    // subtree stops. For "a b and c or", nodes 0 to 4, the "or" at 4 gets right 3 and left 2, and
    // the "and" at 2 gets right 1 and left 0.
    node.right = i - 1;
    const qsizetype j = buildQueryNodes(i - 1, nodes);
    nodes[i].left = j;
    return j < 0 ? j : buildQueryNodes(j, nodes);
}

// The truncation an operand was searched with: its own value when relation,
// position and structure are empty, else "1".
QString truncationOf(const OperandSplit& split)
{
    const bool bare = split.values[1].isEmpty() && split.values[2].isEmpty() && split.values[3].isEmpty()
                      && !split.values[4].isEmpty();
    return bare ? split.values[4] : QStringLiteral("1");
}

QString isbnTerm(QString term)
{
    term.remove(QLatin1Char('-')).remove(QChar(0x2014)).remove(kBlank);
    term = term.toLower();
    // Only the first six characters are tested for digits here, so a final x passes: 7-111-07575-X
    // becomes 711107575x.
    if (term.size() < 7 || !vb::isNumeric(term.left(6)))
        return QString();
    if (term.startsWith(QLatin1String("978")) || term.startsWith(QLatin1String("979"))) {
        if (term.size() <= 9 || !vb::isNumeric(term.left(9)))
            return QString();
        return term.left(13);
    }
    return term.left(10);
}

QString cutTo(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype cut = length;
    // A pair split at the limit would leave half a character: with a high surrogate at index 79, a
    // limit of 80 keeps 79 units.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut);
}

struct Recorder
{
    shell::LocalStore& store;
    platform::MessageSink& sink;
    QStringList databases;
    bool unicodeKind = false;
    QList<TokenNode> nodes;

    // Both methods return false only when the store refused a row; a skipped operand counts as
    // success, so the walk goes on.
    bool record(qsizetype i);
    bool recordOperand(const QString& token);
};

bool Recorder::recordOperand(const QString& token)
{
    const OperandSplit split = splitOperandToken(token);
    if (!split.hasAttributes)
        return true;
    QString type = searchTypeName(split.values[0]);
    if (type.isEmpty())
        return true;
    const QString raw = unicodeKind ? hexToUnicode(split.term, sink) : split.term;
    const QString term = normaliseHistoryTerm(type, raw);
    if (term.isEmpty())
        return true;
    // Taken before the suffix is added: a title searched with truncation 3 is stored as TITLE3
    // while replaced still holds TITLE.
    QStringList replaced{type};
    if ((type == QLatin1String("TITLE") || type == QLatin1String("AUTHOR"))
        && truncationOf(split) == QLatin1String("3"))
        type += QLatin1Char('3');
    const QString sword = toCharsetHex(term, QStringLiteral("unicode"), sink);
    // One reading of the clock before the loop gives the rows of all databases the same date and
    // time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& database : databases) {
        const shell::SearchHistoryRow row{type, sword, database, now.toString(QStringLiteral("yyyyMMdd")),
                                          now.toString(QStringLiteral("HH:mm:ss"))};
        if (!store.searchHistory().recordSearch(row, replaced)) {
            shell::tell(sink, store.lastErrorText());
            return false;
        }
    }
    return true;
}

bool Recorder::record(qsizetype i)
{
    const TokenNode& node = nodes[i];
    if (node.type == TokenNode::Operand && !recordOperand(node.term))
        return false;
    if (node.left >= 0 && !record(node.left))
        return false;
    // The right side of a "not" is left out whole, nested operators included, since it holds what
    // the search excludes; the left side has been recorded by now.
    return node.right < 0 || node.type == TokenNode::Not || record(node.right);
}

} // namespace

QString stripPunctuation(const QString& text, bool blankMode)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isPunctuation(c))
            out.append(c);
        else if (blankMode)
            out.append(kBlank);
    }
    if (!blankMode)
        return out;
    QString squeezed;
    squeezed.reserve(out.size());
    for (const QChar c : out) {
        if (c != kBlank || !squeezed.endsWith(kBlank))
            squeezed.append(c);
    }
    return squeezed;
}

QString squeezeSpaces(const QString& text, int mode)
{
    if (mode == 1)
        return QString(text).remove(kBlank);
    QString out;
    bool pending = false;
    for (const QChar c : text) {
        if (c == kBlank) {
            pending = true;
            continue;
        }
        // A run of blanks is written only when another character follows, which drops trailing
        // blanks; the test on out drops leading ones.
        if (pending && !out.isEmpty())
            out.append(kBlank);
        pending = false;
        out.append(c);
    }
    return out;
}

QString nextQueryToken(const QString& query, qsizetype position, qsizetype* next)
{
    qsizetype i = qMax<qsizetype>(position, 1) - 1;
    const qsizetype n = query.size();
    while (i < n && query[i] == kBlank)
        ++i;
    if (i >= n) {
        if (next)
            *next = n + 1;
        return QString();
    }
    qsizetype end = i;
    // A quoted term may hold blanks, so the search for the token's end starts after the closing
    // quote and runs on through the attributes: "data base"/4////1/ is one token. Without a
    // closing quote the rest of the query is the token.
    if (query[i] == QLatin1Char('"')) {
        end = query.indexOf(QLatin1Char('"'), i + 1);
        end = end < 0 ? n : end + 1;
    }
    const qsizetype blank = query.indexOf(kBlank, qMin(end, n));
    end = blank < 0 ? n : blank;
    if (next)
        *next = end + 1;
    return query.mid(i, end - i);
}

QString searchTypeName(const QString& use)
{
    static const QList<QPair<QStringList, QString>> kTypes = {
        {{"7", "1016"}, "ISBN"},
        {{"8"}, "ISSN"},
        {{"4", "5", "6", "1050"}, "TITLE"},
        {{"1003", "1004", "1005", "1006", "2003", "2004", "2005", "2006"}, "AUTHOR"},
    };
    for (const auto& [uses, name] : kTypes) {
        if (uses.contains(use))
            return name;
    }
    return QString();
}

QString normaliseHistoryTerm(const QString& type, const QString& term)
{
    QString t = term;
    if (type == QLatin1String("ISBN") || type == QLatin1String("ISSN")) {
        if (t.startsWith(QLatin1Char('"')))
            t.remove(0, 1);
        if (t.endsWith(QLatin1Char('"')))
            t.chop(1);
    }
    if (type == QLatin1String("ISBN"))
        return isbnTerm(t);
    if (type == QLatin1String("ISSN"))
        return t.size() == 9 ? t.toLower() : QString();
    // The final trimmed() takes white space other than U+0020 off the ends, which squeezeSpaces
    // leaves in place.
    t = squeezeSpaces(stripPunctuation(t, true).toLower(), 0).trimmed();
    return cutTo(t, 80);
}

void parseBoolQuery(shell::LocalStore& store, platform::MessageSink& sink, const QString& query,
                    const QString& databaseNames, const QString& charsetName)
{
    if (query.trimmed().isEmpty())
        return;
    QStringList databases;
    if (!databaseNames.isEmpty())
        databases = databaseNames.split(QLatin1Char(','));
    Recorder recorder{store, sink, databases, false, {}};
    recorder.unicodeKind = charsetName == QLatin1String("utf-8") || charsetName == QLatin1String("ucs-2")
                           || charsetName == QLatin1String("unicode");
    qsizetype position = 1;
    for (QString token = nextQueryToken(query, position, &position); !token.isEmpty();
         token = nextQueryToken(query, position, &position)) {
        TokenNode node;
        node.type = typeOf(token);
        node.term = token;
        recorder.nodes.append(node);
    }
    if (recorder.nodes.isEmpty())
        return;
    // The last token is the root of a postfix query, so linking and recording both start there.
    const qsizetype last = recorder.nodes.size() - 1;
    buildQueryNodes(last, recorder.nodes);
    recorder.record(last);
}

} // namespace query
