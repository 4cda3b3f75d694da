/*
 * Drives a SearchSession by text commands and prints what comes of them as lines on one output
 * stream. run() splits a command into words and passes it to a method that calls the session;
 * where answers are due, that method handles events until no connection is running or the time
 * limit passes, then prints connections, hits, terms or a page. The session's window, result list
 * and message boxes are small classes here that answer from queued logins and chosen hosts, so no
 * step waits for a user. Hosts and other settings live in a store under m_dir and must be there
 * before a connect needs them.
 */
#include "QsessionTool.h"

#include "AnswerWait.h"

#include "platform/core/SettingKeys.h"
#include "query/QueryEncoding.h"


using namespace results;
using platform::Setting;

namespace {

// Works on its own copy of the text. Each CR and each LF becomes a space, so CR LF leaves two; a
// message of several lines thus stays one line of output.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

// A window without a screen: it keeps the latest status and page texts for printing, takes logins
// from a queue, leaves the choice of hosts to a function set by QsessionTool, and declines the
// other questions.
class QsessionTool::View : public SessionView
{
public:
    explicit View(QTextStream& out) : m_out(out) {}
    void setStatus(const QString& text) override { status = text; }
    void setPageBox(const QString& text) override { page = text; }
    void setStatusIcon(bool) override {}
    void setCommandEnabled(Command, bool) override {}
    void setSortChecked(bool) override {}
    void setDefaultHostPressed(bool) override {}
    void setCaption(const QString&) override {}
    std::optional<Login> askLogin(const QString& prompt, const QString&) override
    {
        m_out << "message " << prompt << '\n';
        // Each queued login serves one question, in the order of the login commands; two questions
        // need two logins, even for the same user. With none left the question is declined.
        if (logins.empty())
            return std::nullopt;
        const Login login = logins.front();
        logins.pop_front();
        return login;
    }
    // The given model is not used: choose fills the session's own tree. Until choose is set the
    // answer is false.
    bool chooseHosts(platform::KeyedTreeModel&) override { return choose && choose(); }
    std::optional<QueryRequest> askQuery() override { return std::nullopt; }
    std::optional<AuthorityRequest> askAuthorityQuery() override { return std::nullopt; }
    QStringList askDeleteSets(const QStringList&, const QStringList&) override { return {}; }
    void closeWindow() override {}

    QString status;
    QString page;
    std::deque<Login> logins;
    std::function<bool()> choose;

private:
    QTextStream& m_out;
};

// Counts rows and drops their content; what is printed about terms and hits is read from the
// session.
class QsessionTool::List : public ResultList
{
public:
    void initResultGrid() override { rows = 0; }
    void initScanGrid() override { rows = 0; }
    void addRow(const ResultRow&) override { ++rows; }
    void addScanRow(const ScanRow&) override { ++rows; }
    void addLocalRow(const LocalKey&) override { ++rows; }
    int rowCount() const override { return rows; }
    void selectFirstRow() override {}
    int rows = 0;
};

// Answers with the first button at once, so a message box becomes an output line and never holds
// up the run.
platform::Answer QsessionTool::Sink::show(const QString& text, platform::Buttons buttons, platform::Icon,
                                          const QString&)
{
    m_out << "message " << oneLine(text) << '\n';
    return platform::firstButton(buttons);
}

QsessionTool::QsessionTool(QTextStream& out, int waitSeconds)
    : m_out(out),
      m_waitSeconds(waitSeconds),
      m_store(std::make_unique<platform::SettingsStore>(m_dir.filePath(QStringLiteral("settings.db")))),
      m_sink(out),
      m_view(std::make_unique<View>(out)),
      m_list(std::make_unique<List>())
{
    // Made last, because it is handed the store, sink, view and list, which must exist by then.
    m_session = std::make_unique<SearchSession>(shell::ProgramServices{*m_store, m_sink, m_login, m_localStore,
                                                                       m_notices, m_windows},
                                                *m_view, *m_list, m_ticks, m_tree);
    connect(m_session.get(), &SearchSession::presentSent, this,
            [this](int i, qint64 start, qint64 count, const QString& ranges) {
                // Empty ranges are printed as a dash, so the last column is never blank.
                m_out << "present " << i << ' ' << start << ' ' << count << ' '
                      << (ranges.isEmpty() ? QStringLiteral("-") : ranges) << '\n';
            });
    // Runs when the session asks for hosts and rebuilds its tree from m_chosen, which connectHosts
    // fills beforehand. In each list the first text is the host and the rest are its databases:
    // lib, a, b gives a node lib with the children a and b.
    m_view->choose = [this] {
        HostTree& tree = m_session->tree();
        tree.clear();
        tree.addRoot();
        for (const QStringList& host : m_chosen) {
            platform::TreeNode* node = tree.addHost(host.first());
            for (qsizetype k = 1; k < host.size(); ++k)
                tree.addDatabase(node, host[k], -1);
        }
        return true;
    };
}

QsessionTool::~QsessionTool() = default;

bool QsessionTool::loadSettings(const QString& regFile)
{
    QString why;
    if (m_store->importRegFile(regFile, &why))
        return true;
    error(why);
    return false;
}

void QsessionTool::error(const QString& text)
{
    m_out << "error " << oneLine(text) << '\n';
}

// The last text the session gave the view; empty before the first.
QString QsessionTool::status() const
{
    return m_view->status;
}

// Only quit returns false. A blank line does nothing, and a command that is unknown or has the
// wrong number of words prints an error line, so the commands after it still run.
bool QsessionTool::run(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString command = words.first();
    // Taken from the line and not joined from words, so that spaces inside a query survive:
    // "search a  b" keeps both spaces between a and b.
    const QString rest = line.trimmed().mid(command.size()).trimmed();
    if (command == QLatin1String("quit"))
        return false;
    if (command == QLatin1String("host")) {
        addHost(words);
    } else if (command == QLatin1String("login") && words.size() == 3) {
        // Only queued here; the view hands it out when a login is asked for, so this command goes
        // before the connect that needs it.
        m_view->logins.push_back({words[1], words[2]});
    } else if (command == QLatin1String("connect") && words.size() >= 2) {
        connectHosts(words);
    } else if ((command == QLatin1String("search") || command == QLatin1String("scan")) && !rest.isEmpty()) {
        search(rest, command == QLatin1String("scan"));
    } else if (command == QLatin1String("next") || command == QLatin1String("prev")
               || command == QLatin1String("refresh") || command == QLatin1String("jump")) {
        if (command == QLatin1String("next"))
            m_session->mnuNextBatch();
        else if (command == QLatin1String("prev"))
            m_session->mnuupbatch();
        else if (command == QLatin1String("refresh"))
            m_session->mnurefresh();
        else
            m_session->mnuJump(rest);
        waitForAnswers();
        printPage();
    } else if (command == QLatin1String("select") && words.size() == 2) {
        select(words[1]);
    } else if (command == QLatin1String("sort") && words.size() == 2
               && (words[1] == QLatin1String("on") || words[1] == QLatin1String("off"))) {
        // mnusort is not told which state is wanted, so it is called only when the present one
        // differs; a second "sort on" changes nothing.
        if (m_session->sortOn() != (words[1] == QLatin1String("on")))
            m_session->mnusort();
    } else if (command == QLatin1String("tick") && words.size() <= 2) {
        // Without a count, ok stays true and n is 1. Text that is no number, or one too large for
        // an int, makes toInt clear ok.
        bool ok = true;
        const int n = words.size() == 2 ? words[1].toInt(&ok) : 1;
        if (!ok || n < 1)
            error(QStringLiteral("tick takes a count of at least 1"));
        else
            tick(n);
    } else {
        error(QStringLiteral("unknown or incomplete command: ") + command);
    }
    return true;
}

void QsessionTool::addHost(const QStringList& words)
{
    // Checked before the first write, so a refused command leaves the store as it was.
    if (words.size() < 4 || !words[2].contains(QLatin1Char(':'))) {
        error(QStringLiteral("host NAME HOST:PORT DB[,DB] [key=value ...]"));
        return;
    }
    const QString name = words[1];
    // The last colon parts the port from the rest: "a:b:210" gives the address "a:b" and the port
    // "210".
    const QString address = words[2].section(QLatin1Char(':'), 0, -2);
    const QString port = words[2].section(QLatin1Char(':'), -1);
    const QStringList dbs = words[3].split(QLatin1Char(','), Qt::SkipEmptyParts);
    platform::writeListEntry(*m_store, platform::SettingList::HostListing, name, name);
    platform::writeValue(*m_store, Setting::HostUrl, address, name);
    platform::writeValue(*m_store, Setting::HostPort, port, name);
    platform::writeValue(*m_store, Setting::HostDatabases, dbs.join(QLatin1Char(',')), name);
    platform::writeValue(*m_store, Setting::HostVersion, QStringLiteral("3"), name);
    platform::writeFlag(*m_store, Setting::HostAnonymous, true, name);
    platform::writeFlag(*m_store, Setting::HostMultiDatabase, false, name);
    for (qsizetype k = 4; k < words.size(); ++k) {
        // The first equals sign ends the key, so "k=x=y" stores "x=y" under k. A word without a
        // key or an equals sign is reported and skipped, while the host and its other words are
        // still written.
        const QString key = words[k].section(QLatin1Char('='), 0, 0);
        if (key.isEmpty() || !words[k].contains(QLatin1Char('='))) {
            error(QStringLiteral("not key=value: ") + words[k].section(QLatin1Char('='), 0, 0));
            continue;
        }
        platform::writeListEntry(*m_store, platform::SettingList::HostValues, key,
                                 words[k].section(QLatin1Char('='), 1), name);
    }
    platform::writeListEntry(*m_store, platform::SettingList::SearchHosts, name, name);
    // Cleared before the new names are written; otherwise a host given again with fewer databases
    // would keep the old ones in its list.
    platform::deleteList(*m_store, platform::SettingList::SearchHostDatabases, name);
    for (const QString& db : dbs)
        platform::writeListEntry(*m_store, platform::SettingList::SearchHostDatabases, db, db, name);
}

void QsessionTool::connectHosts(const QStringList& words)
{
    // Only the first word after connect is compared with default and local, and any words after
    // either are ignored. In other places the two are taken as host names.
    if (words[1] == QLatin1String("default")) {
        m_session->mnucondefault();
    } else if (words[1] == QLatin1String("local")) {
        m_session->mnuconlocale();
    } else {
        m_chosen.clear();
        for (qsizetype k = 1; k < words.size(); ++k) {
            const QString host = words[k].section(QLatin1Char('/'), 0, 0);
            // "lib/a,b" gives the databases a and b; "lib" and "lib/" give none, and then all
            // those stored for the host are taken.
            QStringList dbs = words[k].section(QLatin1Char('/'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (dbs.isEmpty())
                dbs = platform::readValue(*m_store, Setting::HostDatabases, host)
                          .split(QLatin1Char(','), Qt::SkipEmptyParts);
            m_chosen.append(QStringList{host} + dbs);
        }
        // m_chosen must be complete by now, since the choose function reads it when the session
        // asks for hosts.
        m_session->mnuselecthost();
    }
    waitForAnswers();
    // Printed even when the wait ran out; a connection still under way then shows the state it has
    // reached.
    printConnections();
}

// Searches and scans go to the session the same way; they differ in the two request flags and in
// whether hits or terms are printed.
void QsessionTool::search(const QString& query, bool scan)
{
    // Takes the messages of the charset conversion, which therefore do not appear in the output.
    platform::ScriptedMessageSink quiet;
    QueryRequest request;
    request.search = !scan;
    request.scan = scan;
    request.rpn = query;
    request.unicodeRpn = query::convertQueryCharset(query, QStringLiteral("utf-8"), quiet);
    request.displayText = query;
    m_session->takeQuery(request);
    waitForAnswers();
    if (scan) {
        printTerms();
        m_out << "status " << status() << '\n';
        return;
    }
    printHits();
    m_out << "status " << status() << '\n';
}

// Takes "root", "HOST" or "HOST/DB". When the tree has no root yet, even "root" ends in the error
// line.
void QsessionTool::select(const QString& what)
{
    HostTree& tree = m_session->tree();
    platform::TreeNode* node = tree.root();
    if (what != QLatin1String("root") && node) {
        const QString host = what.section(QLatin1Char('/'), 0, 0);
        const QString db = what.section(QLatin1Char('/'), 1);
        platform::TreeNode* found = nullptr;
        for (int h = 0; h < node->childCount() && !found; ++h) {
            platform::TreeNode* hostNode = node->child(h);
            if (hostNode->text() != host)
                continue;
            found = hostNode;
            if (!db.isEmpty()) {
                // A host without the wanted database is no match: "lib/x" must not fall back to
                // lib. With found null again, the outer loop goes on to a further host of the same
                // name.
                found = nullptr;
                for (int d = 0; d < hostNode->childCount(); ++d) {
                    if (hostNode->child(d)->text() == db)
                        found = hostNode->child(d);
                }
            }
        }
        node = found;
    }
    if (!node) {
        error(QStringLiteral("no such node: ") + what);
        return;
    }
    m_session->nodeClick(node);
    printPage();
}

void QsessionTool::tick(int count)
{
    // Connected only while the ticks run, so that state lines come from the tick command alone and
    // a later tick does not print them twice.
    QMetaObject::Connection watch = connect(m_session.get(), &SearchSession::stateChanged, this,
                                            [this](int i, ConnectionState state) {
                                                m_out << "state " << i << ' ' << connectionStateText(state)
                                                      << '\n';
                                            });
    for (int k = 0; k < count; ++k)
        m_ticks.tickAll();
    disconnect(watch);
    m_out << "status " << status() << '\n';
}

// Tells the wait when to end: false once m_ticks runs for none of the session's connections, and
// at once when there are none.
bool QsessionTool::busy() const
{
    for (int i = 0; i < m_session->connCount(); ++i) {
        if (m_ticks.running(i))
            return true;
    }
    return false;
}

void QsessionTool::waitForAnswers()
{
    // Each call gets the full limit anew. The cast comes before the multiplication so that many
    // seconds cannot overflow an int, and the namespace is named because the member of the same
    // name would hide the free function.
    qsession::waitForAnswers([this] { return busy(); }, QDeadlineTimer(qint64(m_waitSeconds) * 1000));
}

void QsessionTool::printConnections()
{
    for (int i = 0; i < m_session->connCount(); ++i) {
        const SearchSession::Connection& c = m_session->connection(i);
        const QString state = c.state == ConnectionState::New ? QStringLiteral("\"\"")
                                                              : connectionStateText(c.state);
        m_out << "conn " << i << ' ' << m_session->tree().getconnectionhost(i) << ' '
              << m_session->tree().getconnectiondbs(i) << ' ' << state << '\n';
    }
}

void QsessionTool::printHits()
{
    for (int i = 0; i < m_session->connCount(); ++i) {
        const ConnectionPages& p = m_session->connection(i).pages;
        const QStringList dbs = m_session->tree().getconnectiondbs(i).split(QLatin1Char(','));
        // A connection that does not have several databases gets one line, with its first name and
        // hit(1).
        if (!p.several()) {
            m_out << "hits " << i << ' ' << dbs.value(0) << ' ' << p.hit(1) << '\n';
            continue;
        }
        m_out << "hits " << i << " * " << p.hit(0) << '\n';
        // Hits count from 1, as hit(0) went out under the asterisk, but names count from 0: for
        // "a,b", hit(2) belongs to b. value() gives an empty name where the list is shorter.
        for (int j = 1; j <= p.databases(); ++j)
            m_out << "hits " << i << ' ' << dbs.value(j - 1) << ' ' << p.hit(j) << '\n';
    }
}

void QsessionTool::printTerms()
{
    for (const ScanRow& row : m_session->scanRows())
        m_out << "term " << row.connection << ' ' << row.term << ' ' << row.count << '\n';
}

void QsessionTool::printPage()
{
    // In scan list mode the terms precede the page line; otherwise only the page and status are
    // printed, without the rows.
    if (m_session->scanListMode())
        printTerms();
    m_out << "page " << m_view->page << '\n' << "status " << status() << '\n';
}
