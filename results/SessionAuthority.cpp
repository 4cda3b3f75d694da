// The authority window's connection (its one authority host, searched into
// "gf0" as soon as Init is accepted) and the query command of both kinds.

#include "results/SearchSession.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "query/AuthorityQuery.h"
#include "query/LimitConditions.h"
#include "results/AuthoritySettings.h"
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

bool SearchSession::authoritySetUp(const QString& format, bool checkDisplay)
{
    bool failed = false;
    auto fail = [this, &failed](int n) {
        shell::tell(m_services.messages, resultsText(AuthoritySettings::kConfigErrors + n));
        failed = true;
    };
    if (checkDisplay && m_displayFieldCount == 0)
        fail(AuthoritySettings::kNoDisplayFields);
    removeConnections();
    const AuthoritySettings settings(m_services.settings);
    const AuthorityHost host = settings.host();
    if (!host.hostName.isEmpty())
        m_table.describeHost(0, host.hostName, host.charset, host.version);
    for (int n : host.failures)
        fail(n);
    if (!failed) {
        if (!m_authority.takeDatabase(settings, format, m_kind))
            fail(AuthoritySettings::kNoDatabase);
    }
    if (failed) {
        m_view.closeWindow();
        return false;
    }
    Tarnic& ctl = control(0);
    ctl.setServer(host.url);
    ctl.setPort(host.port);
    ctl.setUserName(QString());
    ctl.setPassword(QString());
    return true;
}

void SearchSession::connectAuthority()
{
    m_list.initResultGrid();
    m_table.at(0).host->applyProxySettings();
    m_tree.addRoot();
    platform::TreeNode* host = m_tree.addHost(control(0).Server());
    m_tree.addDatabase(host, m_authority.database(), 0);
    m_ticks.setInterval(0, m_table.tickInterval() / 2);
    m_ticks.restart(0);
    m_table.connect(0);
    m_table.setState(0, ConnectionState::Closed);
    m_table.useFirstOnly();
    m_table.renewTicks(0);
}

void SearchSession::default_process(const QString& format)
{
    if (!isAuthority())
        return;
    if (!authoritySetUp(format, true))
        return;
    connectAuthority();
    if (!m_authority.takeTags(AuthoritySettings(m_services.settings), format))
        shell::tell(m_services.messages, QStringLiteral("注册表中规范内容出错"));
}

void SearchSession::sendAuthoritySearch()
{
    m_history.beginAuthoritySearch();
    m_rows.clearRows();
    Tarnic& ctl = control(0);
    ctl.setTmpDbName(m_authority.database());
    // Every authority query is made by query::authorityQuery for this host
    // (the content box's hand-over as the dialog's): its term is in the host's
    // form already, hexadecimal UTF-8 for a Unicode host. Converted again, the
    // digits themselves would be sent as the term.
    const QString& query = m_query.rpn();
    if (m_table.search(0, resultSetName(), m_authority.database(), query))
        emit searchSent(0, resultSetName(), m_authority.database(), query);
}

void SearchSession::mnuQueryBuilder()
{
    if (isAuthority()) {
        const std::optional<AuthorityRequest> request = m_view.askAuthorityQuery();
        if (!request || request->term == QStringLiteral("||||"))
            return;
        m_authority.setResultFormat(request->format);
        m_kind = authorityKindOf(request->databaseType);
        if (!authoritySetUp(m_authority.resultFormat(), false))
            return;
        // One operand whatever the term holds, already in the host's character
        // set; relation 111 is the authority server's.
        m_query.setRpn(query::authorityQuery(request->term, m_table.at(0).charset, m_services.messages));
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
    // The query dialog adds the saved limit conditions to every search it builds.
    m_query.take(request, request.search ? query::limitSummary(m_services.settings) : QString());
    if (!m_query.displayText().isEmpty())
        m_view.setCaption(QStringLiteral("查找窗体： ") + m_query.displayText());
    if (!m_query.rpn().isEmpty() && m_sessionReady) {
        m_commands.set(Command::Search, true);
        mnuSearch();
    } else {
        m_commands.set(Command::Search, false);
    }
}

} // namespace results
