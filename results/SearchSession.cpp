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

// What the connect step reads of one host.
struct SearchSession::HostSetup
{
    QString hostName;
    QString server;
    int port = kDefaultPort;
    QString charset;
    int version = 0;
    bool multiDB = false;
    bool cancelled = false;
    Login login;
};

SearchSession::SearchSession(platform::SettingsStore& settings, platform::MessageSink& messages,
                             const shell::ProgramServices& services, SessionView& view,
                             ResultList& list, shell::TickSource& ticks, platform::KeyedTreeModel& tree,
                             QObject* parent)
    : QObject(parent), m_settings(settings), m_messages(messages), m_services(services),
      m_view(view), m_list(list), m_ticks(ticks), m_tree(tree)
{
    m_connections.emplace_back();
    m_connections[0].host = new shell::TarnicHost(this, settings, messages, services);
    m_connections[0].pages.size(1, 1, 0);
    wire(0);
    m_notice = new shell::TarnicHost(this, settings, messages, services);
    m_notice->setLoginPrompt([this](const QString& prompt, const QString& userName) {
        const std::optional<Login> login = m_view.askLogin(prompt, userName);
        if (!login)
            return false;
        m_services.login.remoteuser = login->userName;
        m_services.login.remotepassword = login->password;
        return true;
    });
    wireNotices();
    m_ticks.setTick([this](int timer) { tick(timer); });
}

SearchSession::~SearchSession()
{
    m_ticks.setTick({});
}

bool SearchSession::isAuthority() const
{
    return winstate == QStringLiteral("gf_default1") || winstate == QStringLiteral("gf_default2");
}

Tarnic& SearchSession::control(int i)
{
    return m_connections[size_t(i)].host->control();
}

Tarnic& SearchSession::noticeControl()
{
    return m_notice->control();
}

QString SearchSession::serverOf(int i) const
{
    return m_connections[size_t(i)].host->control().Server();
}

QString SearchSession::statusOf(int i, std::initializer_list<int> ids) const
{
    return serverStatus(serverOf(i), m_tree.getconnectiondbs(i), ids);
}

void SearchSession::setState(int i, ConnectionState state)
{
    Connection& c = m_connections[size_t(i)];
    if (c.state == state)
        return;
    c.state = state;
    emit stateChanged(i, state);
}

void SearchSession::setCommand(Command command, bool enabled)
{
    m_commands[int(command)] = enabled;
    m_view.setCommandEnabled(command, enabled);
}

bool SearchSession::commandEnabled(Command command) const
{
    return m_commands.value(int(command), false);
}

void SearchSession::enableQueryCommands(bool enabled)
{
    setCommand(Command::QueryBuilder, enabled);
    setCommand(Command::Search, enabled);
}

void SearchSession::connectionLost(int i)
{
    m_ticks.stop(i);
    setState(i, ConnectionState::Closed);
    control(i).CloseTimeOut();
    setCommand(Command::Disconnect, false);
    setCommand(Command::Connect, true);
    releaseFullFetch(i);
    emit sessionClosed(i);
}

// ---- building the table ----

void SearchSession::removeConnections()
{
    while (m_connections.size() > 1) {
        Connection& last = m_connections.back();
        last.host->control().disconnect(this);
        last.host->control().CloseTimeOut();
        last.host->deleteLater();
        m_connections.pop_back();
    }
    m_ticks.forgetFrom(1);
    Connection& first = m_connections[0];
    shell::TarnicHost* host = first.host;
    first = Connection();
    first.host = host;
}

void SearchSession::beginConnectStep()
{
    m_pageReplay = {};
    removeConnections();
    isLocalView = false;
    m_local.reset();
    enableQueryCommands(false);
    m_selected = nullptr;
}

std::optional<SearchSession::HostSetup> SearchSession::readHost(const QString& hostName)
{
    config::HostSettings hosts(m_settings, m_messages);
    const config::HostConnection c = hosts.connection(hostName);
    HostSetup setup;
    setup.hostName = c.host.isEmpty() ? hostName : c.host;
    setup.server = c.server;
    setup.port = c.port > 0 ? c.port : kDefaultPort;
    setup.charset = c.charset;
    setup.version = platform::readValue(m_settings, Setting::HostVersion, hostName).toInt();
    setup.multiDB = c.multiDB;
    if (!c.anonymous) {
        setup.login = {c.userName, c.password};
        if (c.needsLogin) {
            const QString prompt = QStringLiteral("请输入") + hostName + QStringLiteral("的用户名和口令:");
            const std::optional<Login> typed = m_view.askLogin(prompt, c.userName);
            setup.cancelled = !typed;
            if (typed)
                setup.login = *typed;
        }
    }
    return setup;
}

int SearchSession::addConnection(const HostSetup& setup)
{
    const int i = m_used++;
    if (size_t(i) >= m_connections.size()) {
        m_connections.emplace_back();
        m_connections.back().host = new shell::TarnicHost(this, m_settings, m_messages, m_services);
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
    c.state = ConnectionState::New;
    setState(i, setup.cancelled ? ConnectionState::LoginCancelled : ConnectionState::New);
    c.charset = setup.charset;
    c.version = setup.version;
    c.ticks = kTicks;
    c.databaseCount = 1;
    c.opened = false;
    c.reopen = Reopen::None;
    m_ticks.setInterval(i, m_tickInterval);
    return i;
}

bool SearchSession::walkTree()
{
    m_used = 0;
    TreeNode* root = m_tree.root();
    if (!root || root->childCount() == 0) {
        shell::tell(m_messages, resultsText(texts::kChooseHosts));
        return false;
    }
    config::HostSettings hosts(m_settings, m_messages);
    int largest = 1;
    for (int h = 0; h < root->childCount(); ++h) {
        TreeNode* hostNode = root->child(h);
        if (hostNode->childCount() == 0) {
            shell::tell(m_messages, QStringLiteral("The host:") + hostNode->text()
                                        + QStringLiteral(" has no database"));
            m_used = 0;
            return false;
        }
        if (!hosts.isListed(hostNode->text())) {
            // Skipped: never connected with the previous host's address and login.
            shell::tell(m_messages, QStringLiteral("主机") + hostNode->text()
                                        + QStringLiteral("不在主机列表中，不连接"));
            for (int d = 0; d < hostNode->childCount(); ++d)
                m_tree.model().setTag(hostNode->child(d), QVariant());
            continue;
        }
        const std::optional<HostSetup> setup = readHost(hosts.listedName(hostNode->text()));
        const int first = addConnection(*setup);
        for (int d = 0; d < hostNode->childCount(); ++d) {
            const int i = setup->multiDB || d == 0 ? first : addConnection(*setup);
            m_tree.setConnection(hostNode->child(d), i);
        }
        if (setup->multiDB) {
            m_connections[size_t(first)].databaseCount = hostNode->childCount();
            largest = std::max(largest, hostNode->childCount());
        }
    }
    if (m_used == 0) {
        shell::tell(m_messages, resultsText(texts::kChooseHosts));
        return false;
    }
    return true;
}

void SearchSession::sizeTable(int largest)
{
    while (m_connections.size() > size_t(std::max(m_used, 1))) {
        m_connections.back().host->control().disconnect(this);
        m_connections.back().host->deleteLater();
        m_connections.pop_back();
    }
    m_hitSlots = std::max(largest, 1);
    m_pageSlots = m_hitSlots == 1 ? 0 : m_hitSlots;
    for (Connection& c : m_connections) {
        c.pages.size(c.databaseCount, m_hitSlots, m_pageSlots);
        c.owed.clear();
    }
}

int SearchSession::largestDatabaseCount() const
{
    int largest = 1;
    for (const Connection& c : m_connections)
        largest = std::max(largest, c.databaseCount);
    return largest;
}

bool SearchSession::finishConnectStep()
{
    sizeTable(largestDatabaseCount());
    if (displayFieldCount == 0) {
        m_tree.clear();
        m_selected = nullptr;
        shell::tell(m_messages, resultsText(texts::kNoDisplayFields));
        return false;
    }
    m_list.initResultGrid();
    startConnections(false);
    return true;
}

void SearchSession::startConnections(bool everyState)
{
    bool started = false;
    m_pageReplay = {};
    for (int i = 0; i < connCount(); ++i) {
        if (!everyState && m_connections[size_t(i)].state == ConnectionState::LoginCancelled)
            continue;
        m_connections[size_t(i)].owed.clear();
        m_connections[size_t(i)].reopen = Reopen::None;
        releaseFullFetch(i);
        control(i).Connect();
        setState(i, ConnectionState::Closed);
        m_ticks.restart(i);
        started = true;
    }
    if (started || everyState) {
        setCommand(Command::Disconnect, true);
        setCommand(Command::Connect, false);
        m_view.setStatus(resultsText(texts::kConnecting));
    }
}

// ---- the connect commands ----

void SearchSession::mnucondefault()
{
    const platform::SettingPairs members = platform::readList(m_settings, SettingList::SearchHosts);
    if (members.isEmpty()) {
        shell::tell(m_messages, QStringLiteral("没有缺省设置"));
        return;
    }
    m_tree.clear();
    m_selected = nullptr;
    m_tree.addRoot();
    for (const auto& [name, value] : members) {
        const platform::SettingPairs dbs = platform::readList(m_settings, SettingList::SearchHostDatabases, name);
        if (dbs.isEmpty())
            continue;
        TreeNode* host = m_tree.addHost(name);
        for (const auto& [db, unused] : dbs)
            m_tree.addDatabase(host, db, -1);
    }
    beginConnectStep();
    if (walkTree())
        finishConnectStep();
}

void SearchSession::connectDefaultHostsAtStart()
{
    if (!config::HostChooser::connectsAtStart(m_settings))
        return;
    m_view.setDefaultHostPressed(true);
    mnucondefault();
}

void SearchSession::mnuselecthost()
{
    config::HostSettings hosts(m_settings, m_messages);
    if (hosts.hostList().isEmpty()) {
        shell::tell(m_messages, config::configText(texts::kNoHosts));
        return;
    }
    if (!m_view.chooseHosts(m_tree.model()))
        return;
    beginConnectStep();
    if (walkTree())
        finishConnectStep();
    m_selected = m_tree.root();
}

void SearchSession::mnuconlocale()
{
    m_tree.clear();
    m_tree.addRoot();
    beginConnectStep();
    const QString host = platform::readValue(m_settings, Setting::LocalHost);
    m_used = 0;
    if (host.isEmpty()) {
        shell::tell(m_messages, resultsText(texts::kChooseHosts));
        return;
    }
    const std::optional<HostSetup> setup = readHost(host);
    const int i = addConnection(*setup);
    const QString db = platform::readValue(m_settings, Setting::LocalDatabase, QStringLiteral("cndatabase"));
    m_tree.addDatabase(m_tree.addHost(host), db, i);
    finishConnectStep();
}

void SearchSession::mnuconnect()
{
    isLocalView = false;
    m_list.initResultGrid();
    startConnections(true);
    m_view.setPageBox(resultsText(texts::kReconnecting));
}

void SearchSession::mnuDisconnect()
{
    // Closed on purpose: no command opens these connections again by itself.
    m_pageReplay = {};
    for (Connection& c : m_connections) {
        c.opened = false;
        c.reopen = Reopen::None;
    }
    for (int i = 0; i < connCount(); ++i) {
        if (m_connections[size_t(i)].state == ConnectionState::Closed) {
            // Still connecting or waiting for the Init answer (a host that
            // accepts and never answers): given up at once, not at the time-out.
            if (m_ticks.running(i)) {
                control(i).CloseTimeOut();
                m_ticks.stop(i);
                releaseFullFetch(i);
            }
            continue;
        }
        control(i).Close(QStringLiteral("aa"), 0);
        m_ticks.restart(i);
        setState(i, ConnectionState::Closed);
    }
    setCommand(Command::Disconnect, false);
    setCommand(Command::Connect, true);
    setCommand(Command::Search, false);
    if (displayFieldCount > 0)
        m_list.initResultGrid();
    setCommand(Command::QueryBuilder, false);
    m_view.setStatus(resultsText(texts::kDisconnected));
    m_view.setPageBox(resultsText(texts::kDisconnected));
}

void SearchSession::dropConnections()
{
    m_pageReplay = {};
    for (int i = 0; i < connCount(); ++i) {
        Connection& c = m_connections[size_t(i)];
        c.owed.clear();
        c.reopen = Reopen::None;
        c.opened = false;
        m_ticks.stop(i);
        control(i).CloseTimeOut();
        setState(i, ConnectionState::Closed);
    }
    m_fullFetchConnection = -1;
    m_editNext = false;
}

void SearchSession::wire(int i)
{
    Tarnic& ctl = m_connections[size_t(i)].host->control();
    connect(&ctl, &Tarnic::OnConnected, this, [this, i](int error) { onConnected(i, error); });
    connect(&ctl, &Tarnic::OnInitResponse, this,
            [this, i](const QString&, const QString&, const QString&, const QString&,
                      const QString&, const QString& charSet, const QString&, bool accepted,
                      int, const QString& errorMsg) {
                onInitResponse(i, charSet, accepted, errorMsg);
            });
    connect(&ctl, &Tarnic::OnClosed, this, [this, i](int, int reason) { onClosed(i, reason); });
    connect(&ctl, &Tarnic::OnProxyConnected, this,
            [this, i](int error) { onProxyConnected(i, error); });
    connect(&ctl, &Tarnic::OnSearchResponse, this,
            [this, i](const QString&, int count, int, bool, int errorCode, const QString& errorMsg,
                      const QString& additional) {
                if (answerIsCurrent(i, Request::Search))
                    onSearchResponse(i, count, errorCode, errorMsg, additional);
            });
    connect(&ctl, &Tarnic::OnSortResponse, this,
            [this, i](int status, int, int errorCode, const QString& errorMsg) {
                if (answerIsCurrent(i, Request::Sort))
                    onSortResponse(i, status, errorCode, errorMsg);
            });
    connect(&ctl, &Tarnic::OnScanResponse, this,
            [this, i](int status, int entries, int errorCode, const QString& errorMsg) {
                if (answerIsCurrent(i, Request::Scan))
                    onScanResponse(i, status, entries, errorCode, errorMsg);
            });
    connect(&ctl, &Tarnic::OnPresentResponse, this,
            [this, i](const QString& referenceId, int returned, int status, int errorCode,
                      const QString& errorMsg) {
                if (!answerIsCurrent(i, Request::Present))
                    return;
                if (m_presentHook
                    && m_presentHook(i, referenceId, returned, status, errorCode, errorMsg))
                    return;
                onPresentResponse(i, returned, status);
            });
    connect(&ctl, &Tarnic::OnSegmentArrive, this,
            [this, i](int returned, int errorCode, const QString& errorMsg) {
                onSegmentArrive(i, returned, errorCode, errorMsg);
            });
}

} // namespace results
