// The authority window's connection (its one authority host, searched into
// "gf0" as soon as Init is accepted) and the query command of both kinds.

#include "results/SearchSession.h"

#include "config/HostSettings.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "query/AuthorityQuery.h"
#include "query/LimitConditions.h"
#include "results/ResultsTexts.h"
#include "results/ScanEntry.h"
#include "shell/ShellHelpers.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"

namespace results {

namespace {

const QString kMyApp = QStringLiteral("QuillcatClient\\myapp");
constexpr int kConfigErrors = 8100;   // the shell's "配置表中无缺省主机信息。" and the next five

} // namespace

bool SearchSession::authoritySetUp(const QString& format, bool checkDisplay)
{
    bool failed = false;
    auto fail = [this, &failed](int n) {
        shell::tell(m_messages, resultsText(kConfigErrors + n));
        failed = true;
    };
    if (checkDisplay && m_displayFieldCount == 0)
        fail(3);
    removeConnections();
    m_connections[0].pages.size(1, 1, 0);
    const QString host =
        m_settings.readSetting(platform::kClientKey, QStringLiteral("normhost"), QStringLiteral("hostname"));
    const QString section = config::HostSettings::section(host);
    QString url;
    if (host.isEmpty()) {
        fail(0);
    } else {
        url = m_settings.readSetting(platform::kClientKey, section, QStringLiteral("URL"));
        m_connections[0].charset = shell::charsetCode(
            m_settings.readSetting(platform::kClientKey, section, QStringLiteral("language")));
        m_connections[0].version =
            m_settings.readSetting(platform::kClientKey, section, QStringLiteral("version")).toInt();
        m_connections[0].hostName = host;
    }
    bool portOk = false;
    int port = 0;
    if (url.isEmpty()) {
        fail(0);
    } else {
        port = m_settings.readSetting(platform::kClientKey, section, QStringLiteral("port")).toInt(&portOk);
        if (!portOk || port <= 0)
            fail(1);
    }
    if (!failed) {
        const QString dbSection = format == QStringLiteral("cnmarc") ? QStringLiteral("normhost\\cndatabase")
                                                                     : QStringLiteral("normhost\\usdatabase");
        m_authorityDatabase = m_settings.readSetting(
            platform::kClientKey, dbSection,
            m_kind == SessionKind::AuthorityTitles ? QStringLiteral("titledb") : QStringLiteral("namedb"));
        if (m_authorityDatabase.isEmpty())
            fail(2);
    }
    if (failed) {
        m_view.closeWindow();
        return false;
    }
    Tarnic& ctl = control(0);
    ctl.setServer(url);
    ctl.setPort(port);
    ctl.setUserName(QString());
    ctl.setPassword(QString());
    return true;
}

void SearchSession::connectAuthority()
{
    m_list.initResultGrid();
    m_connections[0].host->applyProxySettings();
    m_tree.addRoot();
    platform::TreeNode* host = m_tree.addHost(control(0).Server());
    m_tree.addDatabase(host, m_authorityDatabase, 0);
    m_ticks.setInterval(0, m_tickInterval / 2);
    m_ticks.restart(0);
    m_connections[0].owed.clear();
    control(0).Connect();
    setState(0, ConnectionState::Closed);
    m_used = 1;
    m_connections[0].ticks = kTicks;
}

void SearchSession::default_process(const QString& format)
{
    if (!isAuthority())
        return;
    if (!authoritySetUp(format, true))
        return;
    connectAuthority();
    m_authorityTags.tags1xx.clear();
    m_authorityTags.tags2xx.clear();
    m_authorityTags.tags4xx.clear();
    m_authorityTags.tags5xx.clear();
    const platform::SettingPairs members = m_settings.readSection(
        kMyApp, QStringLiteral("configuration\\gf") + format + QStringLiteral("\\member"));
    if (members.isEmpty()) {
        shell::tell(m_messages, QStringLiteral("注册表中规范内容出错"));
        return;
    }
    for (const auto& [tag, unused] : members) {
        const int n = tag.toInt();
        if (format == QStringLiteral("usmarc") && n >= 100 && n < 200)
            m_authorityTags.tags1xx.append(tag);
        else if (format != QStringLiteral("usmarc") && n >= 200 && n < 300)
            m_authorityTags.tags2xx.append(tag);
        else if (n >= 400 && n < 500)
            m_authorityTags.tags4xx.append(tag);
        else if (n >= 500 && n < 600)
            m_authorityTags.tags5xx.append(tag);
    }
}

void SearchSession::sendAuthoritySearch()
{
    m_history.beginAuthoritySearch();
    m_rows.clear();
    Tarnic& ctl = control(0);
    ctl.setTmpDbName(m_authorityDatabase);
    // Every authority query is made by query::authorityQuery for this host
    // (the content box's hand-over as the dialog's): its term is in the host's
    // form already, hexadecimal UTF-8 for a Unicode host. Converted again, the
    // digits themselves would be sent as the term.
    const QString& query = m_rpnQuery;
    if (ctl.Search(QStringLiteral("s1"), resultSetName(), m_authorityDatabase, query)) {
        ++m_connections[0].searches;
        owe(0, Request::Search);
        emit searchSent(0, resultSetName(), m_authorityDatabase, query);
    }
}

void SearchSession::mnuQueryBuilder()
{
    if (isAuthority()) {
        const std::optional<AuthorityRequest> request = m_view.askAuthorityQuery();
        if (!request || request->term == QStringLiteral("||||"))
            return;
        m_resultFormat = request->format;
        m_kind = authorityKindOf(request->databaseType);
        if (!authoritySetUp(m_resultFormat, false))
            return;
        // One operand whatever the term holds, already in the host's character
        // set; relation 111 is the authority server's.
        m_rpnQuery = query::authorityQuery(request->term, m_connections[0].charset, m_messages);
        connectAuthority();
        return;
    }
    const std::optional<QueryRequest> request = m_view.askQuery();
    if (request)
        takeQuery(*request);
}

void SearchSession::takeQuery(const QueryRequest& request)
{
    if (!request.search && !request.scan)
        return;
    m_query = request;
    // The query dialog adds the saved limit conditions to every search it builds.
    m_queryLimit = request.search ? query::limitSummary(m_settings) : QString();
    m_rpnQuery = request.rpn;
    m_scanText = request.rpn;
    m_queryDisplayText = request.displayText;
    m_scanRequested = request.scan;
    m_scanTermChosen = false;
    if (!m_queryDisplayText.isEmpty())
        m_view.setCaption(QStringLiteral("查找窗体： ") + m_queryDisplayText);
    if (!m_rpnQuery.isEmpty() && m_sessionReady) {
        setCommand(Command::Search, true);
        mnuSearch();
    } else {
        setCommand(Command::Search, false);
    }
}

} // namespace results
