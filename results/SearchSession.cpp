/*
 * Turns the window's connect and disconnect commands into work on one connection table, which it
 * shares with the helpers for tree clicks, paging and incoming records. Commands that build a new
 * table go through beginConnectStep, have connections added for their hosts, and end in
 * finishConnectStep, which sizes the table and starts the associations. Answers then come back as
 * the table's events, while the tick callback reports waiting by connection index. mnuconnect
 * starts the present connections again without rebuilding, and mnuDisconnect and dropConnections
 * close them.
 */
#include "results/SearchSession.h"

#include "config/ConfigTexts.h"
#include "config/HostChooser.h"
#include "config/HostSettings.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/gui/KeyedTreeModel.h"
#include "results/ResultsTexts.h"
#include "shell/ShellHelpers.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"

#include <algorithm>

namespace results {

using platform::Setting;
using platform::SettingList;

using platform::TreeNode;

SearchSession::SearchSession(const shell::ProgramServices& services, SessionView& view, ResultList& list,
                             shell::TickSource& ticks, platform::KeyedTreeModel& tree, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_view(view),
      m_list(list),
      m_ticks(ticks),
      m_tree(tree),
      m_table(*this, m_services, ticks, *this),
      m_notice(*this, m_services, ticks, view),
      m_commands(view),
      m_treeClick({m_table, m_tree, m_rows, m_query, ticks, list, view, m_commands}),
      m_pageCommands(
          {m_table, m_tree, m_rows, m_query, m_progress, list, view, m_commands},
          [this](int i, const PresentRequest& request) { sendPresent(i, request); },
          [this](int i, bool forward, const QList<ScanRow>& listed) { pageScanList(i, forward, listed); }),
      m_intake(m_table, m_tree, m_rows, list),
      m_localPages(list, view)
{
    m_ticks.setTick([this](int timer) { tick(timer); });
}

SearchSession::~SearchSession()
{
    // The callback holds this session's pointer and the tick source belongs to the caller, so it
    // is taken out before the session goes.
    m_ticks.setTick({});
}

Tarnic& SearchSession::control(int i)
{
    return m_table.control(i);
}

Tarnic& SearchSession::noticeControl()
{
    return m_notice.control();
}

QString SearchSession::statusOf(int i, std::initializer_list<int> ids) const
{
    return serverStatus(serverOf(i), m_tree.getconnectiondbs(i), ids);
}

bool SearchSession::commandEnabled(Command command) const
{
    return m_commands.enabled(command);
}

void SearchSession::enableQueryCommands(bool enabled)
{
    m_commands.setQuery(enabled);
}

// The timer is stopped and the state set to Closed before the association goes, so closeIsNews is
// false for a close signal that follows. The record's opened flag is left alone: a connection that
// had its Init accepted now counts as lost, and a later command can open it again.
void SearchSession::connectionLost(int i)
{
    m_ticks.stop(i);
    m_table.setState(i, ConnectionState::Closed);
    m_table.closeAtOnce(i);
    m_commands.setConnected(false);
    releaseFullFetch(i);
    emit sessionClosed(i);
}

// ---- building the table ----

void SearchSession::removeConnections()
{
    m_table.removeConnections();
    m_fetch.forgetConnections();
}

// Clears what refers to the old connections before the caller takes new ones: a page waiting to be
// replayed, the local pages and the selected node. After this the table holds only its first,
// unset record.
ConnectStep SearchSession::beginConnectStep()
{
    m_pageReplay.cancel();
    removeConnections();
    m_localPages.end();
    m_commands.setQuery(false);
    m_selected = nullptr;
    return ConnectStep(m_services.settings, m_services.messages, m_view, m_table, m_tree);
}

bool SearchSession::finishConnectStep()
{
    // Runs even when no display field is configured, so the table is trimmed and sized in either
    // case; only the start of the associations is withheld.
    m_table.finishStep();
    if (m_displayFieldCount == 0) {
        m_tree.clear();
        m_selected = nullptr;
        shell::tell(m_services.messages, resultsText(texts::kNoDisplayFields));
        return false;
    }
    m_list.initResultGrid();
    startConnections(false);
    return true;
}

// With three connections of which the second had its login cancelled, a connect step (false)
// starts the first and third, while mnuconnect (true) starts all three. If every login was
// cancelled, a connect step leaves commands and status as they were.
void SearchSession::startConnections(bool everyState)
{
    bool started = false;
    m_pageReplay.cancel();
    for (int i = 0; i < connCount(); ++i) {
        if (!everyState && m_table.at(i).state == ConnectionState::LoginCancelled)
            continue;
        // An earlier reopening is forgotten, or the Init answer of this fresh start would send its
        // old request.
        m_table.takeReopen(i);
        releaseFullFetch(i);
        m_table.connect(i);
        // Closed also stands for a handshake under way; the running timer is what tells it from an
        // association that is gone.
        m_table.setState(i, ConnectionState::Closed);
        m_ticks.restart(i);
        started = true;
    }
    if (started || everyState) {
        m_commands.setConnected(true);
        m_view.setStatus(resultsText(texts::kConnecting));
    }
}

// ---- the connect commands ----

void SearchSession::mnucondefault()
{
    const platform::SettingPairs members = platform::readList(m_services.settings, SettingList::SearchHosts);
    if (members.isEmpty()) {
        shell::tell(m_services.messages, QStringLiteral("没有缺省设置"));
        return;
    }
    m_tree.clear();
    m_selected = nullptr;
    m_tree.addRoot();
    for (const auto& [name, value] : members) {
        const platform::SettingPairs dbs = platform::readList(m_services.settings,
                                                              SettingList::SearchHostDatabases, name);
        // A host without databases gets no node in the tree. If that leaves out every host, only
        // the root remains for the walk.
        if (dbs.isEmpty())
            continue;
        TreeNode* host = m_tree.addHost(name);
        // No connection is taken yet, so -1 stands where mnuconlocale passes a connection index.
        for (const auto& [db, unused] : dbs)
            m_tree.addDatabase(host, db, -1);
    }
    if (beginConnectStep().walkTree())
        finishConnectStep();
}

void SearchSession::connectDefaultHostsAtStart()
{
    if (!config::HostChooser::connectsAtStart(m_services.settings))
        return;
    m_view.setDefaultHostPressed(true);
    mnucondefault();
}

void SearchSession::mnuselecthost()
{
    config::HostSettings hosts(m_services.settings, m_services.messages);
    if (hosts.hostList().isEmpty()) {
        shell::tell(m_services.messages, config::configText(texts::kNoHosts));
        return;
    }
    if (!m_view.chooseHosts(m_tree.model()))
        return;
    if (beginConnectStep().walkTree())
        finishConnectStep();
    // Set last, because beginConnectStep resets the selection.
    m_selected = m_tree.root();
}

void SearchSession::mnuconlocale()
{
    m_tree.clear();
    m_tree.addRoot();
    ConnectStep step = beginConnectStep();
    const QString host = platform::readValue(m_services.settings, Setting::LocalHost);
    // This command adds its connection itself instead of walking the tree, so it starts the count
    // here and addConnection returns index 0, which the database node then carries.
    m_table.beginStep();
    if (host.isEmpty()) {
        shell::tell(m_services.messages, resultsText(texts::kChooseHosts));
        return;
    }
    const std::optional<HostSetup> setup = step.readHost(host);
    const int i = m_table.addConnection(*setup);
    const QString db = platform::readValue(m_services.settings, Setting::LocalDatabase,
                                           QStringLiteral("cndatabase"));
    m_tree.addDatabase(m_tree.addHost(host), db, i);
    finishConnectStep();
}

void SearchSession::mnuconnect()
{
    m_localPages.setOn(false);
    m_list.initResultGrid();
    startConnections(true);
    m_view.setPageBox(resultsText(texts::kReconnecting));
}

void SearchSession::mnuDisconnect()
{
    // Closed on purpose: no command opens these connections again by itself.
    m_pageReplay.cancel();
    // A loop of its own: every connection is marked as closed on purpose before the first one
    // closes, so a handler running during the closes finds none of them lost.
    for (int i = 0; i < connCount(); ++i)
        m_table.standDown(i);
    for (int i = 0; i < connCount(); ++i) {
        if (m_table.at(i).state == ConnectionState::Closed) {
            // Still connecting or waiting for the Init answer (a host that
            // accepts and never answers): given up at once, not at the time-out.
            if (m_ticks.running(i)) {
                m_table.closeAtOnce(i);
                m_ticks.stop(i);
                releaseFullFetch(i);
            }
            continue;
        }
        // The target is told, and the timer runs again to limit the wait for the association to
        // end.
        control(i).Close(QStringLiteral("aa"), 0);
        m_ticks.restart(i);
        m_table.setState(i, ConnectionState::Closed);
    }
    m_commands.setConnected(false);
    m_commands.set(Command::Search, false);
    if (m_displayFieldCount > 0)
        m_list.initResultGrid();
    m_commands.set(Command::QueryBuilder, false);
    m_view.setStatus(resultsText(texts::kDisconnected));
    m_view.setPageBox(resultsText(texts::kDisconnected));
}

// Unlike mnuDisconnect, sends no Close and leaves no timer running, so nothing is waited for.
// Commands and status texts stay as they are.
void SearchSession::dropConnections()
{
    m_pageReplay.cancel();
    for (int i = 0; i < connCount(); ++i) {
        m_table.standDown(i);
        m_ticks.stop(i);
        m_table.closeAtOnce(i);
        m_table.setState(i, ConnectionState::Closed);
    }
    m_fetch.drop();
}

} // namespace results
