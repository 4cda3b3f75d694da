// The authority window's connection (its one authority host, searched into
// "gf0" as soon as Init is accepted) and the query command of both kinds.

#include "results/SearchSession.h"

#include "config/HostSettings.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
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
#include "shell/FieldDefinitions.h"

namespace results {

using platform::Setting;

namespace {

constexpr int kConfigErrors = 8100;   // the shell's "配置表中无缺省主机信息。" and the next five

} // namespace

bool SearchSession::authoritySetUp(const QString& format, bool checkDisplay)
{
    bool failed = false;
    auto fail = [this, &failed](int n) {
        shell::tell(m_messages, resultsText(kConfigErrors + n));
        failed = true;
    };
    if (checkDisplay && displayFieldCount == 0)
        fail(3);
    removeConnections();
    m_connections[0].pages.size(1, 1, 0);
    const QString host = platform::readValue(m_settings, Setting::AuthorityHost);
    QString url;
    if (host.isEmpty()) {
        fail(0);
    } else {
        url = platform::readValue(m_settings, Setting::HostUrl, host);
        m_connections[0].charset = shell::charsetCode(platform::readValue(m_settings, Setting::HostLanguage, host));
        m_connections[0].version = platform::readValue(m_settings, Setting::HostVersion, host).toInt();
        m_connections[0].hostName = host;
    }
    bool portOk = false;
    int port = 0;
    if (url.isEmpty()) {
        fail(0);
    } else {
        port = platform::readValue(m_settings, Setting::HostPort, host).toInt(&portOk);
        if (!portOk || port <= 0)
            fail(1);
    }
    if (!failed) {
        const QString group = format == QStringLiteral("cnmarc") ? QStringLiteral("cndatabase")
                                                                 : QStringLiteral("usdatabase");
        authorityDatabase = platform::readValue(
            m_settings,
            winstate == QStringLiteral("gf_default2") ? Setting::AuthorityTitleDatabase : Setting::AuthorityNameDatabase,
            group);
        if (authorityDatabase.isEmpty())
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
    m_tree.addDatabase(host, authorityDatabase, 0);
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
    col_tags1xx.clear();
    col_tags2xx.clear();
    col_tags4xx.clear();
    col_tags5xx.clear();
    const platform::SettingPairs members =
        shell::readDefinitionSection(m_settings, QStringLiteral("gf") + format, QStringLiteral("member"));
    if (members.isEmpty()) {
        shell::tell(m_messages, QStringLiteral("注册表中规范内容出错"));
        return;
    }
    for (const auto& [tag, unused] : members) {
        const int n = tag.toInt();
        if (format == QStringLiteral("usmarc") && n >= 100 && n < 200)
            col_tags1xx.append(tag);
        else if (format != QStringLiteral("usmarc") && n >= 200 && n < 300)
            col_tags2xx.append(tag);
        else if (n >= 400 && n < 500)
            col_tags4xx.append(tag);
        else if (n >= 500 && n < 600)
            col_tags5xx.append(tag);
    }
}

void SearchSession::sendAuthoritySearch()
{
    m_history.beginAuthoritySearch();
    m_rows.clear();
    Tarnic& ctl = control(0);
    ctl.setTmpDbName(authorityDatabase);
    // Every authority query is made by query::authorityQuery for this host
    // (the content box's hand-over as the dialog's): its term is in the host's
    // form already, hexadecimal UTF-8 for a Unicode host. Converted again, the
    // digits themselves would be sent as the term.
    const QString& query = str_RPN_Query;
    if (ctl.Search(QStringLiteral("s1"), resultSetName(), authorityDatabase, query)) {
        ++m_connections[0].searches;
        owe(0, Request::Search);
        emit searchSent(0, resultSetName(), authorityDatabase, query);
    }
}

void SearchSession::mnuQueryBuilder()
{
    if (isAuthority()) {
        const std::optional<AuthorityRequest> request = m_view.askAuthorityQuery();
        if (!request || request->term == QStringLiteral("||||"))
            return;
        resultFormat = request->format;
        winstate = QStringLiteral("gf_default") + QString::number(request->databaseType);
        if (!authoritySetUp(resultFormat, false))
            return;
        // One operand whatever the term holds, already in the host's character
        // set; relation 111 is the authority server's.
        str_RPN_Query = query::authorityQuery(request->term, m_connections[0].charset, m_messages);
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
    str_RPN_Query = request.rpn;
    scanText = request.rpn;
    queryDisplayText = request.displayText;
    scanRequested = request.scan;
    m_scanTermChosen = false;
    if (!queryDisplayText.isEmpty())
        m_view.setCaption(QStringLiteral("查找窗体： ") + queryDisplayText);
    if (!str_RPN_Query.isEmpty() && sessionReady) {
        setCommand(Command::Search, true);
        mnuSearch();
    } else {
        setCommand(Command::Search, false);
    }
}

} // namespace results
