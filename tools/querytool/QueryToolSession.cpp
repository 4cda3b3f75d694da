/*
 * Drives the state of a query window by text commands, without a window. Each line is split into
 * words and changes m_state or prints from it; the settings come from a store in a temporary
 * folder. Settings loaded from a file reach the state only through open, so that has to follow
 * loadSettings. query and scan build the search strings that convert and history then work on, so
 * these two come after them. Messages to the user are printed by the sink as error lines.
 */
#include "QueryToolSession.h"

#include "query/LimitConditions.h"
#include "query/QueryCondition.h"
#include "query/QueryEncoding.h"
#include "query/QueryTexts.h"
#include "query/SearchHistory.h"
#include "shell/LocalStore.h"

#include <QRegularExpression>

#include <algorithm>

using namespace query;

platform::Answer QueryToolSession::Sink::show(const QString& text, platform::Buttons buttons, platform::Icon,
                                              const QString&)
{
    m_out << "error " << text << '\n';
    // Nobody can choose an answer here, so each question is taken as answered with its first
    // button.
    return platform::firstButton(buttons);
}

// The store's file lies in m_dir, so the folder must be constructed before m_store; members are
// constructed in the order of their declaration, not in the order of this list.
QueryToolSession::QueryToolSession(QTextStream& out)
    : m_out(out),
      m_sink(out),
      m_store(std::make_unique<platform::SettingsStore>(m_dir.filePath(QStringLiteral("settings.db"))))
{
}

QueryToolSession::~QueryToolSession() = default;

bool QueryToolSession::loadSettings(const QString& regFile)
{
    QString error;
    if (m_store->importRegFile(regFile, &error))
        return true;
    m_out << "error " << regFile << ": " << error << '\n';
    return false;
}

void QueryToolSession::open()
{
    m_state.load(*m_store, m_sink);
}

// Returns false for a line that is unknown or malformed. A command that was understood but refused
// by the state, such as a query that cannot be run, still returns true; its reason is left to the
// sink.
bool QueryToolSession::run(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    // Works on the whole line, not on the words, so that blanks inside a term survive. Only one
    // blank after the digit is dropped: "row 3  tea" stores " tea" in row 3, and "row 3" alone
    // empties it. The digit range also bounds the index into terms.
    static const QRegularExpression rowLine(QStringLiteral("^row +([0-8]) ?(.*)$"));
    if (command == QLatin1String("row")) {
        const QRegularExpressionMatch m = rowLine.match(line);
        if (!m.hasMatch())
            return false;
        m_state.terms[m.captured(1).toInt()] = m.captured(2);
        return true;
    }
    const QString rest = line.section(QLatin1Char(' '), 1).trimmed();
    if (command == QLatin1String("point")) {
        m_state.pointLabel = rest;
    } else if (command == QLatin1String("title")) {
        m_state.setTitleChoice(rest);
    } else if (command == QLatin1String("creator") && words.size() >= 2) {
        // The word counts as the switch only behind a choice: "creator X authority" sets it,
        // "creator X" clears it again, and in "creator authority" the word is the choice itself.
        const bool authority = words.size() > 2 && words.last() == QLatin1String("authority");
        m_state.setCreatorAuthority(authority);
        m_state.setCreatorChoice(words[1]);
    } else if (command == QLatin1String("limit")) {
        return limit(words);
    } else if (command == QLatin1String("tab") && words.size() == 2) {
        m_state.tab = words[1] == QLatin1String("complex") ? QueryWindowState::Tab::Complex
                                                           : QueryWindowState::Tab::Simple;
    } else if (command == QLatin1String("add")) {
        return add(words, line);
    } else if (command == QLatin1String("select") && words.size() == 2) {
        // The index counts from 0 in the same order in which printTree writes the nodes, so it is
        // the position of a line in the output of "tree".
        const QList<QueryNode*> nodes = m_state.tree.preorder();
        const int index = words[1].toInt();
        if (index < 0 || index >= nodes.size())
            return false;
        m_state.tree.select(nodes[index]);
    } else if (command == QLatin1String("op") && words.size() == 2) {
        m_state.tree.setOperator(words[1]);
    } else if (command == QLatin1String("set") && words.size() == 2) {
        m_state.combineResultSet(words[1], m_sink);
    } else if (command == QLatin1String("delete")) {
        m_state.tree.deleteSelected(m_sink);
    } else if (command == QLatin1String("tree")) {
        printTree();
    } else if (command == QLatin1String("query") && words.size() == 2) {
        if (m_state.runQuery(words[1].toInt(), *m_store, m_sink))
            printResults();
    } else if (command == QLatin1String("scan")) {
        if (m_state.runScan(*m_store, m_sink)) {
            m_out << "scan " << m_state.scan_numstr << ' ' << m_state.scan_pointstr << '\n';
            printResults();
        }
    } else if (command == QLatin1String("open")) {
        open();
    } else if (command == QLatin1String("rows")) {
        printRows();
    } else if (command == QLatin1String("convert") && words.size() == 2) {
        m_out << words[1] << ' ' << convertQueryCharset(m_state.str_tmpRPNString, words[1], m_sink) << '\n';
    } else if (command == QLatin1String("history") && words.size() == 3) {
        return history(words);
    } else {
        m_out << "error unknown command: " << line << '\n';
        return false;
    }
    return true;
}

// Takes the addition and a term of one word from the split line, but the attributes from the line
// itself, since splitting would break labels with blanks.
bool QueryToolSession::add(const QStringList& words, const QString& line)
{
    if (words.size() < 3)
        return false;
    // Attribute labels may hold blanks ("not equal"): each runs to the next name=.
    static const QRegularExpression attribute(
        QStringLiteral("(relation|position|structure|truncation|completeness)=(.*?)(?= (?:relation|"
                       "position|structure|truncation|completeness)=|$)"));
    AttributeChoice choice;
    // In "relation=not equal position=first" the lazy match for relation stops before " position="
    // and gives "not equal"; position then runs to the end of the line.
    for (auto it = attribute.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        // The pattern lets only five names through, so the last branch can only be completeness.
        // When a name is given twice, the later value replaces the earlier one.
        QString& field = name == QLatin1String("relation")     ? choice.relation
                         : name == QLatin1String("position")   ? choice.position
                         : name == QLatin1String("structure")  ? choice.structure
                         : name == QLatin1String("truncation") ? choice.truncation
                                                               : choice.completeness;
        field = m.captured(2);
    }
    // Set before canAddCondition, which is asked about the state including the new addition. The
    // term is tested only if that agrees, and the condition is built only when both do.
    m_state.str_addition = words[1];
    if (!m_state.canAddCondition(m_sink) || !acceptTypedTerm(words[2], m_sink))
        return true;
    m_state.addCondition(Createtag(*m_store, m_sink, words[2], m_state.str_addition, choice));
    return true;
}

bool QueryToolSession::limit(const QStringList& words)
{
    if (words.size() < 2)
        return false;
    const QList<LimitRow> rows = readLimitRows(*m_store);
    if (rows.isEmpty()) {
        m_sink.show(kNoLimitFields, platform::Buttons::Ok, platform::Icon::None, QString());
        return true;
    }
    QStringList texts;
    // Saving takes a text for each row, so the rows not named pass their current one back
    // unchanged. A label without further words gives its row an empty text.
    for (const LimitRow& row : rows)
        texts.append(row.label == words[1] ? QStringList(words.mid(2)).join(QLatin1Char(' ')) : row.current);
    saveLimitChoices(*m_store, m_sink, rows, texts);
    return true;
}

bool QueryToolSession::history(const QStringList& words)
{
    const QString& charset = words[2];
    // Picks the query in the form the charset calls for: the Unicode string for Unicode charsets,
    // the GBK string as it is for GBK and "default", and a conversion of the GBK string for
    // others.
    QString sent = m_state.str_tmpRPNString;
    if (isUnicodeCharset(charset))
        sent = m_state.str_tmpunicodeRPNStr;
    else if (charset.compare(QLatin1String("GBK"), Qt::CaseInsensitive) != 0
             && charset.compare(QLatin1String("default"), Qt::CaseInsensitive) != 0)
        sent = convertQueryCharset(sent, charset, m_sink);
    shell::LocalStore store(QStringLiteral("querytoolHistory"));
    const QString file = m_dir.filePath(shell::LocalStore::kFileName);
    // The file is created only when isCreated denies it, so a later history command of the same
    // session opens the one already there.
    if ((!shell::LocalStore::isCreated(file) && !shell::LocalStore::createDatabase(file))
        || !store.open(m_dir.path())) {
        m_out << "error " << store.lastErrorText() << '\n';
        return false;
    }
    parseBoolQuery(store, m_sink, sent, words[1], charset);
    QStringList lines;
    for (const shell::SearchHistoryRow& row : store.searchHistory().rows())
        lines.append(row.stype + ' ' + row.sword + ' ' + row.dbname + ' ' + hexToUnicode(row.sword, m_sink));
    // Sorted by text, so the output does not depend on the order in which the store returns its
    // rows.
    std::sort(lines.begin(), lines.end());
    for (const QString& l : lines)
        m_out << l << '\n';
    return true;
}

void QueryToolSession::printResults()
{
    m_out << "gbk " << m_state.str_tmpRPNString << '\n'
          << "unicode " << m_state.str_tmpunicodeRPNStr << '\n'
          << "text " << m_state.str_tmpString << '\n';
}

void QueryToolSession::printTree()
{
    // Two blanks per level show the nesting: a node at depth 2 is indented by four.
    for (const QueryNode* node : m_state.tree.preorder())
        m_out << QString(2 * node->depth(), QLatin1Char(' ')) << node->text() << '\t' << node->tag() << '\n';
}

void QueryToolSession::printRows()
{
    // The end is included: kPointRow is the row whose label the user picks, so it comes from
    // pointLabel, and rowLabels is read only below that index.
    for (int i = 0; i <= kPointRow; ++i) {
        const QString label = i == kPointRow ? m_state.pointLabel : m_state.rowLabels[i];
        m_out << i << '\t' << label << '\t' << m_state.terms[i] << '\n';
    }
}
