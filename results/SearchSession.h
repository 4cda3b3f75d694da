#pragma once
// The headless session of one search window: the window's commands under
// their own names (connect, reconnect, disconnect, query, search, scan, sort,
// paging, the host-tree click), each a short run over the parts that hold the
// state: the connection table (SearchConnections: the hosts, their states,
// pages and owed requests, which it only reads and tells what happened), the
// query and its scan list (SessionQuery), the rows taken and the batch size
// (ResultRows), the sort switch (SortChoice), the command states
// (CommandStates), the page command's jump and text (PageProgress), the
// full record awaited (FullRecordFetch), the page command waiting for
// reopened connections (PageReplay), the authority pick's target
// (AuthorityPick) and the host-tree click's view (HostTreeClick).
// What it shows and asks goes through the SessionView and the ResultList,
// messages through the sink; the window hands over its kind, display columns,
// sort choice and an authority pick's query through the setters below, and
// reads the rest back through accessors: nothing of its state is open to
// writing.
//
// It owns those parts and the notice connection (NoticeConnection); it does
// not own the view, the list, the tick source, the tree model, the login and
// notice state or the store (all handed in with the services). What targets
// send is trusted only as the control hands it over: an answer to a request
// sent before the latest search on that connection is dropped, and a record
// is kept as bytes with the character set it is to be read in.

#include "results/AuthorityPick.h"
#include "results/CommandStates.h"
#include "results/ConnectStep.h"
#include "results/ConnectionEvents.h"
#include "results/ConnectionPages.h"
#include "results/ConnectionState.h"
#include "results/FullRecordFetch.h"
#include "results/HostTree.h"
#include "results/HostTreeClick.h"
#include "results/LocalPageView.h"
#include "results/NoticeConnection.h"
#include "results/PageCommands.h"
#include "results/PageProgress.h"
#include "results/PageReplay.h"
#include "results/RecordIntake.h"
#include "results/ResultList.h"
#include "results/ResultRows.h"
#include "results/ResultSetHistory.h"
#include "results/SearchConnections.h"
#include "results/SessionKind.h"
#include "results/SessionQuery.h"
#include "results/SessionView.h"
#include "results/SortChoice.h"
#include "shell/ProgramServices.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Tarnic;

namespace platform {
class KeyedTreeModel;
class MessageSink;
class SettingsStore;
class TreeNode;
} // namespace platform

namespace shell {
class TickSource;
} // namespace shell

namespace results {

class SearchSession : public QObject, private ConnectionEvents
{
    Q_OBJECT
public:
    using Connection = SearchConnections::Connection;
    static constexpr int kSearchInterval = SearchConnections::kSearchInterval;
    static constexpr int kAuthorityInterval = SearchConnections::kAuthorityInterval;
    static constexpr int kNoticeTicks = NoticeConnection::kNoticeTicks;

    // The settings, the messages and the login state are the services'.
    SearchSession(const shell::ProgramServices& services, SessionView& view, ResultList& list,
                  shell::TickSource& ticks, platform::KeyedTreeModel& tree, QObject* parent = nullptr);
    ~SearchSession() override;

    // ---- what the window hands over at Load and reads back ----
    void setKind(SessionKind kind) { m_kind = kind; }
    SessionKind kind() const { return m_kind; }
    bool isAuthority() const { return isAuthorityKind(m_kind); }
    // The grid's display columns; none stops a connect step (lstcustomdisplay is missing).
    void setDisplayFieldCount(int count) { m_displayFieldCount = count; }
    // A local-store view pages the store's keys; every connect step ends it.
    void setLocalView(bool on) { m_localPages.setOn(on); }
    bool isLocalView() const { return m_localPages.on(); }
    // frmCustom's sort order and letter case, for the sorts from now on.
    void setSortChoice(int orderCode, int caseCode) { m_sort.choose(orderCode, caseCode); }
    bool sortOn() const { return m_sort.on(); }
    // The query as last taken or sent (str_RPN_Query), and its display text.
    const QString& rpnQuery() const { return m_query.rpn(); }
    const QString& queryDisplayText() const { return m_query.displayText(); }
    // A window starts with no query.
    void clearQuery() { m_query.clear(); }
    bool scanRequested() const { return m_query.scanRequested(); }
    // An Init was accepted: a query taken from now on is searched at once.
    bool sessionReady() const { return m_sessionReady; }
    // An authority pick's hand-over before default_process: its query, already
    // in the authority host's form, and the cataloguing window it serves (the
    // Tag its request named; never the window that happens to be active, never slot 0).
    void setAuthorityQuery(const QString& query) { m_query.setRpn(query); }
    void setCatalogTag(const QString& tag) { m_authority.setCatalogTag(tag); }
    const QString& catalogTag() const { return m_authority.catalogTag(); }
    // The record format the authority query asked for ("usmarc", "cnmarc"); empty: usmarc.
    void setResultFormat(const QString& format) { m_authority.setResultFormat(format); }
    const QString& resultFormat() const { return m_authority.resultFormat(); }
    // The heading tags of the authority format, as default_process read them.
    const AuthorityHeadingTags& authorityTags() const { return m_authority.tags(); }

    // ---- the connection table ----
    int connCount() const { return m_table.count(); }
    const Connection& connection(int i) const { return m_table.at(i); }
    Tarnic& control(int i);
    Tarnic& noticeControl();
    HostTree& tree() { return m_tree; }
    int hitSlots() const { return m_table.hitSlots(); }
    int pageSlots() const { return m_table.pageSlots(); }
    const ResultSetHistory& history() const { return m_history; }
    QString resultSetName() const { return m_history.current(); }
    int batchSize() const { return m_rows.batchSize(); }
    const QList<ResultRow>& resultRows() const { return m_rows.rows(); }
    const QList<ScanRow>& scanRows() const { return m_rows.scanRows(); }
    platform::TreeNode* selectedNode() const { return m_selected; }
    bool scanListMode() const { return m_query.scanListMode(); }
    bool scanTermChosen() const { return m_query.termChosen(); }

    // ---- commands ----
    void mnucondefault();
    // At the program's start: the default search hosts the user set are
    // connected, the "defaulthost" button pressed until an Init is accepted.
    void connectDefaultHostsAtStart();
    void mnuconlocale();
    void mnuselecthost();
    void mnuconnect();
    void mnuDisconnect();
    // The window closes: every connection goes at once, also one still
    // waiting for its Init answer, and no timer ticks after.
    void dropConnections();
    void default_process(const QString& format);
    void mnuQueryBuilder();
    // Takes what the query dialog ended with, as mnuQueryBuilder does.
    void takeQuery(const QueryRequest& request);
    // The query taken last (a search, a scan or a picked scan term).
    const QueryRequest& query() const { return m_query.request(); }
    void mnuSearch();
    // A term picked from the scan list is searched (one operand, its request
    // built by the row opening); the grid lists its records from now on.
    // A caption that is not empty becomes the window's.
    void searchScanTerm(const QueryRequest& request, const QString& caption);
    // The record at position of connection i in full for a new cataloguing
    // window: it arrives as recordForEditing instead of a row of the list
    // (only the first record of the answer). False when nothing could be asked.
    bool fetchRecordForEditing(int i, qint64 position);
    bool editNextPending() const { return m_fetch.forEditing(); }
    void mnuhistory();
    void mnusort();
    void mnuNextBatch();
    void mnuupbatch();
    void mnurefresh();
    void mnuJump(const QString& text);
    // "backscan": the last scan's term list again, once a picked term's records are shown.
    void backToScanList();
    void nodeClick(platform::TreeNode* node);
    // The right button released over the tree with this node selected.
    void rightButtonUp(platform::TreeNode* selected);
    // "viewnotify": asks the recorded notice server for its notices again.
    void requestNotices() { m_notice.requestNotices(); }
    // The local-store view: its keys, in the view's order, with the first page shown.
    void showLocalView(QList<LocalKey> keys);
    const LocalPaging* localPaging() const { return m_localPages.paging(); }

    // One tick of a timer (a connection's index, or shell::TickSource::kNoticeTimer).
    void tick(int timer);
    // The interval of a connection's time-out tick (kSearchInterval unless set;
    // the authority connection ticks twice as often). A connection gives up
    // after its tick budget: five intervals of waiting for an answer, the Init
    // answer included. Takes effect for the connections a connect step sets up.
    void setTickInterval(int milliseconds) { m_table.setTickInterval(milliseconds); }

    // The commands' state as last set.
    bool commandEnabled(Command command) const;

    // The rule of the page commands, shared with the host-tree click.
    void pageCommandState(bool noPrevious, bool noNext);
    // The cached rows of connection i (of one database, or all for an empty name) go.
    void dropcachedrows(int i, const QString& database);

    // Every current present answer goes to the hook first; when it answers true
    // the answer was its own (a record of a save, export or print batch, or an
    // answer with an error) and the page handling leaves it alone.
    using PresentHook = std::function<bool(int connection, const QString& referenceId, int returned, int status,
                                           int errorCode, const QString& errorMsg)>;
    void setPresentHook(PresentHook hook) { m_presentHook = std::move(hook); }
    // Asks connection i for the one record at position p of the current set in
    // full. A connection that is closed (timed out, closed, or closed by the
    // target of a version-2 host), or on which the request cannot be sent, is
    // reconnected first ("-2"; its Init answer asks for the record). False when
    // the reconnect does not start: the status line says so and the connection
    // is "0". When the awaited record cannot come (the reconnect fails, the
    // connection times out or closes) the query commands come back.
    bool fetchFullRecord(int i, qint64 position);
    // The full record asked for on connection i has been taken by the hook:
    // its time-out timer stops, the connection has a result ("2") and the
    // query commands come back.
    void fullRecordTaken(int i);
    // The query and search commands (with their toolbar buttons) on or off.
    void enableQueryCommands(bool enabled);

signals:
    void stateChanged(int connection, results::ConnectionState state);
    void presentSent(int connection, qint64 start, qint64 count, const QString& ranges);
    void searchSent(int connection, const QString& resultSet, const QString& databases, const QString& query);
    void sortSent(int connection, const QString& keys);
    void scanSent(int connection, const QString& term, int preferredPosition);
    void hitsArrived(int connection);
    void recordsArrived(int connection, int count);
    void scanArrived(int connection, int count);
    void sessionClosed(int connection);
    // The record fetchRecordForEditing asked for; server and database as the
    // control reported them for it.
    void recordForEditing(int connection, const results::ResultRow& row, const QString& server,
                          const QString& databases);

private:
    using Reopen = SearchConnections::Reopen;
    using HostSetup = SearchConnections::HostSetup;

    // connecting (SearchSession.cpp)
    bool finishConnectStep();
    void startConnections(bool everyState);
    // Every connect step starts here: the table, the local view and the query commands go.
    ConnectStep beginConnectStep();
    // Only the first connection stays, as new; no connection searches first.
    void removeConnections();
    void connectionLost(int i);
    QString statusOf(int i, std::initializer_list<int> ids) const;
    QString serverOf(int i) const { return m_table.serverOf(i); }
    bool authoritySetUp(const QString& format, bool checkDisplay);
    void connectAuthority();

    // handshake (SessionHandshake.cpp)
    void onConnected(int i, int error) override;
    void onInitResponse(int i, const QString& charSet, bool accepted, const QString& errorMsg) override;
    void onClosed(int i, int reason) override;
    void onProxyConnected(int i, int error) override;
    void onStateChanged(int i, ConnectionState state) override { emit stateChanged(i, state); }
    void timerTick(int i);
    void rememberLogin(int i);
    void takeLibraryCode(int i);
    void sendPendingWork(int i);
    void sendAuthoritySearch();

    // search, sort, scan (SessionSearch.cpp)
    void searchCommand();
    void scanCommand();
    void sendScan(int i);
    bool sendSearch(int i);
    void onSearchResponse(int i, int count, int errorCode, const QString& errorMsg,
                          const QString& additional) override;
    void presentFirstPage(int i, int count);
    void startSort(int i, int count);
    void onSortResponse(int i, int status, int errorCode, const QString& errorMsg) override;
    void onScanResponse(int i, int status, int entries, int errorCode, const QString& errorMsg) override;
    void listScanTerms(int i, int entries);

    // paging and the arriving records (SessionPaging.cpp)
    // (connection, database slot or 0) of the connections that hold a result,
    // or with lost, of those that held one and were lost since.
    PageCommands::Scope scope(bool lost = false);
    bool pageStartCommand();
    void sendPresent(int i, const PresentRequest& request);
    void pageScanList(int i, bool forward, const QList<ScanRow>& listed);
    void onPresentAnswer(int i, const QString& referenceId, int returned, int status, int errorCode,
                         const QString& errorMsg) override;
    void onPresentResponse(int i, int returned, int status);
    void onSegmentArrive(int i, int returned, int errorCode, const QString& errorMsg) override;
    // A page answered short asks for the rest from the next record; false when
    // the page is complete (or the rest cannot be asked for).
    bool continuePage(int i);
    void finishPresent(int i);

    // lost connections opened again (SessionReopen.cpp)
    // Opens connection i again for what; false when Connect does not start
    // (the status line says so and the connection stays "0").
    bool reopen(int i, Reopen what);
    // The page command again once the lost connections of its scope are back;
    // true when some were lost (the page shown stays until they answer).
    bool reopenForPage(std::function<void()> command);
    // The Init answer of a reopened connection sends what it was opened for.
    void resumeReopened(int i);
    // The search answer of a connection reopened for a page; false when the
    // answer is an ordinary one.
    bool pageAfterSearch(int i, qint64 count, int errorCode, const QString& errorMsg);
    // A reopened connection that did not come back: the search commands stay
    // off, a page command stays as it was with the page shown.
    void releaseReopen(int i);
    void replayPageCommand();
    // The query of the current set in the character set of connection i.
    void takeSetQuery(int i);
    // The current set searched again on connection i with its own query: false, the
    // failure shown in the status bar, when the search cannot be sent.
    bool searchSetAgain(int i);

    // the full record (SessionRowOpen.cpp)
    void handOverForEditing(int i, int returned);
    // A new association for a full record whose connection is gone; false when
    // Connect does not start (the status line says so, the connection is "0").
    bool reconnectForRecord(int i, qint64 position, bool searchFirst);
    // The new association searches the current set again (its Init answer).
    void searchAgainForRecord(int i);
    // The search answer of searchAgainForRecord asks for the awaited record;
    // false when the answer is an ordinary one.
    bool recordAfterSearch(int i, qint64 count, int errorCode, const QString& errorMsg);
    // The target no longer finds the current set on connection i: the status
    // and a message say so.
    void tellSetGone(int i, int errorCode, const QString& errorMsg);
    // The full record awaited on connection i will not come: the commands come back.
    void releaseFullFetch(int i);

    SessionKind m_kind = SessionKind::Search;
    int m_displayFieldCount = 1;
    bool m_sessionReady = false;
    shell::ProgramServices m_services; // the settings, the messages, the login and the store
    SessionView& m_view;
    ResultList& m_list;
    shell::TickSource& m_ticks;
    HostTree m_tree;
    SearchConnections m_table;
    NoticeConnection m_notice;
    ResultSetHistory m_history;
    SessionQuery m_query; // the query taken, and the scan list's term choice
    ResultRows m_rows;    // the rows and terms taken, and the batch size
    SortChoice m_sort;
    AuthorityPick m_authority; // what an authority window searches for and serves
    CommandStates m_commands;
    PageProgress m_progress; // the page command's jump and status text
    FullRecordFetch m_fetch; // the full record awaited, and where it goes
    platform::TreeNode* m_selected = nullptr;
    PresentHook m_presentHook;
    PageReplay m_pageReplay; // the page command waiting for reopened connections
    HostTreeClick m_treeClick;
    PageCommands m_pageCommands;
    RecordIntake m_intake;
    LocalPageView m_localPages; // the local-store view, when the window is one
};

} // namespace results
