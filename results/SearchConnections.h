#pragma once
// The connection table of one search session: a Tarnic per connection
// (through shell::TarnicHost), with the host it was set up for, its state,
// character set, version, tick budget, hit counts and page slots, the
// requests it owes answers to and why it is being opened again. It builds the
// table for a connect step (a connection for each host, or for each database
// of a host that serves one at a time), sizes the page slots of every
// connection to the largest host, sends every request on a connection's
// control and keeps what the connection then owes (the page under way too),
// opens a lost connection again, and wires each control's events to the
// session, dropping an answer to a request sent before the connection's latest
// search (it would mix two searches).
//
// It owns the hosts (children of the owner it is handed, which is also the
// context of every signal connection) and the connection records. It trusts
// the owner and the events' receiver to outlive it, and the tick source to be
// the session's: a connection's index is its timer.

#include "results/ConnectionPages.h"
#include "results/ConnectionState.h"
#include "results/SessionView.h"

#include <QString>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

class QObject;
class Tarnic;

namespace shell {
class TarnicHost;
class TickSource;
struct ProgramServices;
} // namespace shell

namespace results {

class ConnectionEvents;

class SearchConnections
{
public:
    static constexpr int kTicks = 4; // the budget of one connect step
    static constexpr int kSearchInterval = 60000;
    static constexpr int kAuthorityInterval = 30000;
    static constexpr int kDefaultPort = 2100;

    // What a connection is waiting for, in the order it was asked.
    enum class Request { Search, Present, FullPresent, Sort, Scan };
    // What a connection opened again after it was lost does once its Init is
    // accepted: the search command's request, or the set searched again for
    // the page command that found it lost.
    enum class Reopen { None, Search, Page };

    struct Connection
    {
        shell::TarnicHost* host = nullptr;
        QString hostName; // the settings name of its host
        ConnectionState state = ConnectionState::New;
        QString charset;              // connCharset
        int version = 0;              // connVersion
        int ticks = kTicks;           // connTicks
        int databaseCount = 1;        // connDatabases
        bool utf8Records = false;     // the Init negotiated UTF-8
        ConnectionPages pages;        // connHits and the paging arrays
        quint64 searches = 0;         // searches sent on it
        bool opened = false;          // an Init was accepted since the connect step
        Reopen reopen = Reopen::None; // opened again after it was lost, for this
        qint64 pageStart = 0;         // the first record of the page under way
        qint64 pageCount = 0;         // records the page asks for (0: no completion)
        qint64 pageAsked = 0;         // records it had when the rest was last asked for
        bool pageContinuing = false;  // the request under way completes a page answered short
        std::deque<std::pair<Request, quint64>> owed;
    };

    // What the connect step read of one host.
    struct HostSetup
    {
        QString hostName;
        QString server;
        int port = kDefaultPort;
        QString charset;
        int version = 0;
        bool multiDB = false;
        bool cancelled = false; // the user cancelled its login prompt
        Login login;
    };

    // The table starts with one connection, not yet set up.
    SearchConnections(QObject& owner, const shell::ProgramServices& services, shell::TickSource& ticks,
                      ConnectionEvents& events);

    // Every field of a connection is written through the operations below;
    // what is handed out of a connection is for reading, save its page state.

    int count() const { return int(m_connections.size()); }
    const Connection& at(int i) const { return m_connections[size_t(i)]; }
    // The hit counts and page positions of connection i: the page rules move
    // them as the page commands and the answers go.
    ConnectionPages& pages(int i) { return m_connections[size_t(i)].pages; }
    auto begin() const { return m_connections.cbegin(); }
    auto end() const { return m_connections.cend(); }
    Tarnic& control(int i);
    const Tarnic& control(int i) const;
    // The host name of connection i as the status texts show it.
    QString serverOf(int i) const;
    // "与服务器…连接已断开": the status of a connection lost after its Init.
    QString lostText(int i) const;

    // ---- building the table ----
    // Only the first connection stays, as new; the others close at once.
    void removeConnections();
    // A connect step takes connections from the first on.
    void beginStep() { m_used = 0; }
    int used() const { return m_used; }
    // The authority pick's step: its one connection is the first.
    void useFirstOnly() { m_used = 1; }
    // The next connection of the step, set up for the host (LoginCancelled
    // when its login prompt was cancelled); its index.
    int addConnection(const HostSetup& setup);
    // The step is over: connections it did not take go, and every page array
    // is sized for the largest host (hitSlots, pageSlots).
    void finishStep();
    int hitSlots() const { return m_hitSlots; }
    int pageSlots() const { return m_pageSlots; }

    // The interval of a connection's time-out tick (kSearchInterval unless set).
    void setTickInterval(int milliseconds) { m_tickInterval = milliseconds > 0 ? milliseconds : kSearchInterval; }
    int tickInterval() const { return m_tickInterval; }

    void setState(int i, ConnectionState state);
    // The host of connection i serves its databases on it, n of them.
    void serveDatabases(int i, int n);
    // The host connection i is set up for, when it is not a connect step's
    // (the authority host).
    void describeHost(int i, const QString& hostName, const QString& charset, int version);
    // The Init of connection i was accepted; its records come in UTF-8 or not.
    void markOpened(int i, bool utf8Records);
    // Connection i is closed on purpose: it is not lost, and nothing opens it
    // again by itself.
    void standDown(int i);
    // One interval of waiting on connection i went by: false when its tick
    // budget was spent already (it has timed out).
    bool spendTick(int i);
    // Connection i has the tick budget of a connect step again.
    void renewTicks(int i) { m_connections[size_t(i)].ticks = kTicks; }

    // ---- associations ----
    // A new association on connection i (Connect); false when it does not start.
    bool connect(int i);
    // Connection i's association goes at once, without a Close to the target.
    void closeAtOnce(int i);

    // ---- requests and their answers ----
    // Each request is sent on connection i's control and, once sent, waits for
    // its answer; false when the control did not send it. A search is counted:
    // the answers owed from before it are dropped as they come.
    bool search(int i, const QString& resultSet, const QString& databases, const QString& query);
    // A page: one of a single range is completed when the target answers it
    // short; one with further ranges is taken as it comes (its records mix
    // databases).
    bool presentPage(int i, const QString& resultSet, const PresentRequest& request);
    // The rest of a page answered short, from the next record; none when the
    // page is complete (or the target sent nothing more, or the rest cannot be
    // asked for); the page then asks for nothing more.
    std::optional<PresentRequest> continuePage(int i, const QString& resultSet);
    // Ends the page under way: its answer has come, a completion included.
    bool takePageAnswer(int i);
    // The page under way failed: nothing of it is asked for any more.
    void failPage(int i);
    bool fullPresent(int i, const QString& resultSet, qint64 start, qint64 count);
    bool sort(int i, const QString& resultSet, const QString& databases, const QString& keys);
    bool scan(int i, const QString& databases, const QString& term, int count, int position);
    // The answer arrived: false when its request was sent before the latest search.
    bool answerIsCurrent(int i);
    // Opens connection i again, for what its Init answer is to send: nothing
    // it owed is awaited any more, and the new association has the budget of
    // a connect step. False when Connect does not start (nothing is opened
    // again then).
    bool reopen(int i, Reopen what);
    // What connection i was opened again for; it is awaited no longer.
    Reopen takeReopen(int i) { return std::exchange(m_connections[size_t(i)].reopen, Reopen::None); }
    // Some connection is being opened again for what.
    bool reopening(Reopen what) const;

    // A connection lost after its Init was accepted: the commands open it again.
    bool isLost(int i) const;
    // Whether the user sees connection i as standing, so that its close must be
    // said: its Init was accepted, or its handshake is under way.
    bool closeIsNews(int i) const;

private:
    // A request sent on connection i waits for its answer.
    void owe(int i, Request request);
    // Connection i's association ends or gives way to a new one: nothing sent
    // on it is answered any more. The only place the owed requests go.
    void settle(int i);
    void wire(int i);
    int largestDatabaseCount() const;

    QObject& m_owner;
    const shell::ProgramServices& m_services;
    shell::TickSource& m_ticks;
    ConnectionEvents& m_events;
    std::vector<Connection> m_connections;
    int m_used = 0; // connections taken by the connect step so far
    int m_hitSlots = 1;
    int m_pageSlots = 0;
    int m_tickInterval = kSearchInterval;
};

} // namespace results
