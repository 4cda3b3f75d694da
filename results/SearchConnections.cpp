/*
 * Keeps one record per connection and carries it through connect step, requests and answers. A
 * step calls beginStep, then addConnection for each connection, then finishStep, which trims the
 * table and sizes the page arrays. A request method sends on the control and, when that succeeds,
 * queues an entry in the record; the answer handlers set up in wire take the front entry off
 * through answerIsCurrent before they pass the answer to the session. Record, timer and signal
 * handlers share one index, so records are added and removed at the back.
 */
#include "results/SearchConnections.h"

#include "results/ConnectionEvents.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"

#include <algorithm>

namespace results {

// Record 0 is made here and is kept by every later operation, so index 0 can be used before a
// connect step has run. Its page sizes match the initial m_hitSlots of 1 and m_pageSlots of 0.
SearchConnections::SearchConnections(QObject& owner, const shell::ProgramServices& services,
                                     shell::TickSource& ticks, ConnectionEvents& events)
    : m_owner(owner), m_services(services), m_ticks(ticks), m_events(events)
{
    m_connections.emplace_back();
    m_connections[0].host = new shell::TarnicHost(&m_owner, m_services);
    m_connections[0].pages.size(1, 1, 0);
    wire(0);
}

// ---- what the session tells of a connection ----

void SearchConnections::serveDatabases(int i, int n)
{
    m_connections[size_t(i)].databaseCount = n;
}

void SearchConnections::describeHost(int i, const QString& hostName, const QString& charset, int version)
{
    Connection& c = m_connections[size_t(i)];
    c.hostName = hostName;
    c.charset = charset;
    c.version = version;
}

void SearchConnections::markOpened(int i, bool utf8Records)
{
    Connection& c = m_connections[size_t(i)];
    c.opened = true;
    c.utf8Records = utf8Records;
}

// Clearing opened makes isLost false whatever the state, and clearing reopen leaves nothing for a
// later Init answer to send.
void SearchConnections::standDown(int i)
{
    Connection& c = m_connections[size_t(i)];
    c.opened = false;
    c.reopen = Reopen::None;
}

// A budget of 4 gives true on four calls and false from the fifth on; the counter stops at zero.
bool SearchConnections::spendTick(int i)
{
    Connection& c = m_connections[size_t(i)];
    if (c.ticks <= 0)
        return false;
    --c.ticks;
    return true;
}

// ---- associations ----

void SearchConnections::settle(int i)
{
    m_connections[size_t(i)].owed.clear();
}

bool SearchConnections::connect(int i)
{
    // Entries left from the old association would be matched with the answers of the new one and
    // shift the whole queue, so they go before Connect.
    settle(i);
    return control(i).Connect();
}

void SearchConnections::closeAtOnce(int i)
{
    settle(i);
    control(i).CloseTimeOut();
}

Tarnic& SearchConnections::control(int i)
{
    return m_connections[size_t(i)].host->control();
}

const Tarnic& SearchConnections::control(int i) const
{
    return m_connections[size_t(i)].host->control();
}

QString SearchConnections::serverOf(int i) const
{
    return control(i).Server();
}

QString SearchConnections::lostText(int i) const
{
    return QStringLiteral("与服务器") + serverOf(i) + QStringLiteral("连接已断开");
}

void SearchConnections::setState(int i, ConnectionState state)
{
    Connection& c = m_connections[size_t(i)];
    // Setting the same state again raises no event. The new state is stored before the event, so a
    // handler that reads the record already sees it.
    if (c.state == state)
        return;
    c.state = state;
    m_events.onStateChanged(i, state);
}

// ---- building the table ----

void SearchConnections::removeConnections()
{
    while (m_connections.size() > 1) {
        Connection& last = m_connections.back();
        // The handlers carry this record's index, so they are cut off before the close; a signal
        // raised by it would otherwise reach the session for a record about to go.
        last.host->control().disconnect(&m_owner);
        last.host->control().CloseTimeOut();
        // Deletion waits for the event loop, which keeps the control alive if this runs inside one
        // of its own signals.
        last.host->deleteLater();
        m_connections.pop_back();
    }
    m_ticks.forgetFrom(1);
    Connection& first = m_connections[0];
    // Assigning a fresh record would lose the host pointer, so it is saved and put back. The
    // control keeps its signal connections, and wire must not run for it a second time.
    shell::TarnicHost* host = first.host;
    first = Connection();
    first.host = host;
    first.pages.size(1, 1, 0);
}

int SearchConnections::addConnection(const HostSetup& setup)
{
    const int i = m_used++;
    // Only an index beyond the table needs a new host and wiring; record 0 is reused as it is. The
    // reference below is taken after this block because growing the vector can move the records.
    if (size_t(i) >= m_connections.size()) {
        m_connections.emplace_back();
        m_connections.back().host = new shell::TarnicHost(&m_owner, m_services);
        wire(i);
    }
    Connection& c = m_connections[size_t(i)];
    Tarnic& ctl = c.host->control();
    ctl.setServer(setup.server);
    ctl.setPort(setup.port);
    ctl.setUserName(setup.login.userName);
    ctl.setPassword(setup.login.password);
    // A page comes in one Present: with the control's own size a page of 25 took
    // three, and a target at depth is slow to start each one.
    ctl.setPreferredMessageSize(Tarnic::kPagingPreferredMessageSize);
    c.host->applyProxySettings();
    c.hostName = setup.hostName;
    // New is written directly, so the setState below finds no change for an ordinary host and
    // stays silent; a cancelled login goes from New to LoginCancelled and is announced.
    c.state = ConnectionState::New;
    setState(i, setup.cancelled ? ConnectionState::LoginCancelled : ConnectionState::New);
    c.charset = setup.charset;
    c.version = setup.version;
    c.ticks = kTicks;
    // One database is the starting value. serveDatabases has to raise it before finishStep, which
    // sizes the arrays from it.
    c.databaseCount = 1;
    c.opened = false;
    c.reopen = Reopen::None;
    m_ticks.setInterval(i, m_tickInterval);
    return i;
}

void SearchConnections::finishStep()
{
    const int largest = largestDatabaseCount();
    // At least one record stays, even when the step took no connection.
    while (m_connections.size() > size_t(std::max(m_used, 1))) {
        m_connections.back().host->control().disconnect(&m_owner);
        m_connections.back().host->deleteLater();
        m_connections.pop_back();
    }
    // With hosts of 1 and 3 databases, every connection gets 3 hit slots and 3 page slots. When
    // none has more than one database, there is 1 hit slot and no page slot.
    m_hitSlots = std::max(largest, 1);
    m_pageSlots = m_hitSlots == 1 ? 0 : m_hitSlots;
    for (int i = 0; i < count(); ++i) {
        m_connections[size_t(i)].pages.size(m_connections[size_t(i)].databaseCount, m_hitSlots, m_pageSlots);
        settle(i);
    }
}

int SearchConnections::largestDatabaseCount() const
{
    int largest = 1;
    for (const Connection& c : m_connections)
        largest = std::max(largest, c.databaseCount);
    return largest;
}

// ---- requests and their answers ----

void SearchConnections::owe(int i, Request request)
{
    Connection& c = m_connections[size_t(i)];
    c.owed.push_back({request, c.searches});
}

bool SearchConnections::search(int i, const QString& resultSet, const QString& databases, const QString& query)
{
    if (!control(i).Search(QStringLiteral("s1"), resultSet, databases, query))
        return false;
    // Counted before the request is queued, so the search's own entry carries the new number and
    // its answer passes as current.
    ++m_connections[size_t(i)].searches;
    owe(i, Request::Search);
    return true;
}

bool SearchConnections::presentPage(int i, const QString& resultSet, const PresentRequest& request)
{
    Connection& c = m_connections[size_t(i)];
    c.pageStart = request.start;
    // A count of 0 makes continuePage stop at its first check, which is how a page with further
    // ranges is taken as it comes.
    c.pageCount = request.ranges.isEmpty() ? request.count : 0;
    c.pageAsked = 0;
    c.pageContinuing = false;
    if (!control(i).Present(QStringLiteral("p1"), resultSet, int(request.start), int(request.count),
                            request.ranges))
        return false;
    owe(i, Request::Present);
    return true;
}

// For a page from record 26 with a count of 25 of which 10 came, the rest is 15 records from 36,
// and pageAsked becomes 10. If the next answer adds nothing, got is still 10 and the page ends;
// this keeps a target that sends no records from being asked forever. At 25 received it ends as
// complete.
std::optional<PresentRequest> SearchConnections::continuePage(int i, const QString& resultSet)
{
    Connection& c = m_connections[size_t(i)];
    // What came so far, in answers and in segments before them.
    const qint64 got = c.pages.received();
    const PresentRequest rest{c.pageStart + got, c.pageCount - got, QString()};
    // The target fitted fewer records into its message than the page holds
    // (its preferred message size): the page goes on from the next record.
    const bool more = got > c.pageAsked && got < c.pageCount;
    if (more)
        c.pageAsked = got;
    if (!more
        || !control(i).Present(QStringLiteral("p1"), resultSet, int(rest.start), int(rest.count), QString())) {
        c.pageCount = 0;
        return std::nullopt;
    }
    c.pageContinuing = true;
    owe(i, Request::Present);
    return rest;
}

// True when the answer belongs to a request sent by continuePage. Reading the flag also clears it,
// so it holds for one answer.
bool SearchConnections::takePageAnswer(int i)
{
    return std::exchange(m_connections[size_t(i)].pageContinuing, false);
}

void SearchConnections::failPage(int i)
{
    Connection& c = m_connections[size_t(i)];
    c.pages.clearRequestFlags();
    c.pageCount = 0;
}

bool SearchConnections::fullPresent(int i, const QString& resultSet, qint64 start, qint64 count)
{
    if (!control(i).FullPresent(QStringLiteral("fa"), resultSet, int(start), int(count)))
        return false;
    owe(i, Request::FullPresent);
    return true;
}

bool SearchConnections::sort(int i, const QString& resultSet, const QString& databases, const QString& keys)
{
    if (!control(i).Sort(resultSet, resultSet, databases, keys))
        return false;
    owe(i, Request::Sort);
    return true;
}

bool SearchConnections::scan(int i, const QString& databases, const QString& term, int count, int position)
{
    if (!control(i).Scan(databases, term, 0, count, position))
        return false;
    owe(i, Request::Scan);
    return true;
}

// The purpose is stored before Connect, so a handler that runs during the call already finds it.
// When Connect does not start it is taken back, since reopening would otherwise go on reporting an
// opening that is not under way.
bool SearchConnections::reopen(int i, Reopen what)
{
    Connection& c = m_connections[size_t(i)];
    c.ticks = kTicks;
    c.reopen = what;
    if (connect(i))
        return true;
    c.reopen = Reopen::None;
    return false;
}

// Relies on answers coming in the order of their requests. If a page is asked for after search 1
// and search 2 follows, the late page answer takes an entry numbered 1 while searches is 2, and is
// dropped; the answer to search 2 then finds its own entry. Call it once per answer, because each
// call removes an entry. With nothing owed the answer passes.
bool SearchConnections::answerIsCurrent(int i)
{
    Connection& c = m_connections[size_t(i)];
    if (c.owed.empty())
        return true;
    const quint64 generation = c.owed.front().second;
    c.owed.pop_front();
    // An answer to a request sent before the latest search would mix two searches.
    return generation == c.searches;
}

bool SearchConnections::reopening(Reopen what) const
{
    return std::any_of(m_connections.begin(), m_connections.end(),
                       [what](const Connection& c) { return c.reopen == what; });
}

// Needs all three: an Init accepted earlier, an association now gone, and no reopening under way,
// so that a second command does not open the same connection twice.
bool SearchConnections::isLost(int i) const
{
    const Connection& c = m_connections[size_t(i)];
    const bool gone = c.state == ConnectionState::Closed || c.state == ConnectionState::ClosedByTarget;
    return c.opened && gone && c.reopen == Reopen::None;
}

bool SearchConnections::closeIsNews(int i) const
{
    const Connection& c = m_connections[size_t(i)];
    if (c.reopen != Reopen::None)
        return false;
    // Before its Init answer a connection is Closed while its handshake's
    // ticks run; the status still shows the connect step's "连接成功".
    return c.opened ? c.state != ConnectionState::Closed : m_ticks.running(i);
}

// Must run once per control, or each signal would be handled twice. The owner is the context,
// which lets disconnect(&m_owner) remove all of these handlers together.
void SearchConnections::wire(int i)
{
    Tarnic& ctl = m_connections[size_t(i)].host->control();
    QObject* context = &m_owner;
    QObject::connect(&ctl, &Tarnic::OnConnected, context,
                     [this, i](int error) { m_events.onConnected(i, error); });
    QObject::connect(&ctl, &Tarnic::OnInitResponse, context,
                     [this, i](const QString&, const QString&, const QString&, const QString&, const QString&,
                               const QString& charSet, const QString&, bool accepted, int,
                               const QString& errorMsg) {
                         m_events.onInitResponse(i, charSet, accepted, errorMsg);
                     });
    QObject::connect(&ctl, &Tarnic::OnClosed, context, [this, i](int, int reason) {
        // The control hears nothing more on an association that closed.
        settle(i);
        m_events.onClosed(i, reason);
    });
    QObject::connect(&ctl, &Tarnic::OnProxyConnected, context,
                     [this, i](int error) { m_events.onProxyConnected(i, error); });
    QObject::connect(&ctl, &Tarnic::OnSearchResponse, context,
                     [this, i](const QString&, int count, int, bool, int errorCode, const QString& errorMsg,
                               const QString& additional) {
                         if (answerIsCurrent(i))
                             m_events.onSearchResponse(i, count, errorCode, errorMsg, additional);
                     });
    QObject::connect(&ctl, &Tarnic::OnSortResponse, context,
                     [this, i](int status, int, int errorCode, const QString& errorMsg) {
                         if (answerIsCurrent(i))
                             m_events.onSortResponse(i, status, errorCode, errorMsg);
                     });
    QObject::connect(&ctl, &Tarnic::OnScanResponse, context,
                     [this, i](int status, int entries, int errorCode, const QString& errorMsg) {
                         if (answerIsCurrent(i))
                             m_events.onScanResponse(i, status, entries, errorCode, errorMsg);
                     });
    QObject::connect(&ctl, &Tarnic::OnPresentResponse, context,
                     [this, i](const QString& referenceId, int returned, int status, int errorCode,
                               const QString& errorMsg) {
                         if (answerIsCurrent(i))
                             m_events.onPresentAnswer(i, referenceId, returned, status, errorCode, errorMsg);
                     });
    QObject::connect(&ctl, &Tarnic::OnSegmentArrive, context,
                     [this, i](int returned, int errorCode, const QString& errorMsg) {
                         // A segment is only part of an answer and takes no entry from the queue;
                         // doing so here would leave the Present answer that follows with the
                         // entry of the next request.
                         m_events.onSegmentArrive(i, returned, errorCode, errorMsg);
                     });
}

} // namespace results
