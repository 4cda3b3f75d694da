// The handshake of every connection: Init as soon as the connection stands, the
// Init answer, closes by the target and the tick budget.

#include "results/SearchSession.h"

#include "config/ConnectionCharset.h"
#include "config/HostSettings.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "query/QueryEncoding.h"
#include "results/ResultsTexts.h"
#include "results/ScanEntry.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"

namespace results {

using platform::Setting;

namespace {

const QString kLoginFailed = QStringLiteral("登录失败或没有权限");

} // namespace

void SearchSession::onConnected(int i, int error)
{
    const Connection& c = m_table.at(i);
    Tarnic& ctl = control(i);
    if (error != 0) {
        // Ends at once: no five minutes of waiting for a connection that is not there.
        m_view.setStatus(statusOf(i, {texts::kConnection, texts::kFailed}));
        connectionLost(i);
        return;
    }
    const bool sent = ctl.Init(ctl.UserName(), ctl.Password(), config::initCharsetCode(c.charset), c.version != 2,
                               1);
    m_view.setStatus(statusOf(i, {texts::kConnection, sent ? texts::kSucceeded : texts::kFailed}));
    if (sent)
        m_ticks.restart(i);
}

void SearchSession::rememberLogin(int i)
{
    const Connection& c = m_table.at(i);
    if (platform::readFlag(m_services.settings, Setting::HostPasswordChecked, c.hostName))
        return;
    const Tarnic& ctl = c.host->control();
    config::HostSettings(m_services.settings, m_services.messages)
        .rememberLogin(c.hostName, ctl.UserName(), ctl.Password());
}

void SearchSession::takeLibraryCode(int i)
{
    // Only the configured upload host speaks for the own library.
    const QString uploadHost = platform::readValue(m_services.settings, Setting::UploadHost);
    const Connection& c = m_table.at(i);
    if (uploadHost.isEmpty() || uploadHost.compare(c.hostName, Qt::CaseInsensitive) != 0)
        return;
    const QString code = c.host->control().LibraryCode();
    if (code.isEmpty())
        return;
    shell::LoginState& login = m_services.login;
    login.libraryCode = code.section(QLatin1Char(' '), 0, 0);
    login.libraryLevel = 0;
}

void SearchSession::onInitResponse(int i, const QString& charSet, bool accepted, const QString& errorMsg)
{
    const Connection& c = m_table.at(i);
    Tarnic& ctl = control(i);
    if (!accepted) {
        shell::tell(m_services.messages, errorMsg.isEmpty() ? kLoginFailed : errorMsg);
        connectionLost(i);
        return;
    }
    if (!isAuthority()) {
        rememberLogin(i);
        takeLibraryCode(i);
    }
    // A target that negotiated no character set gets the host's own, the
    // authority host too: its terms are hexadecimal UTF-8, and only a Unicode
    // control turns them into the bytes they stand for.
    if (c.charset != QStringLiteral("GBK") && charSet.isEmpty()) {
        const int code = c.charset == QStringLiteral("ucs-2")   ? Tarnic::CharsetUcs2
                         : c.charset == QStringLiteral("utf-8") ? Tarnic::CharsetUtf8
                                                                : Tarnic::CharsetGbk;
        ctl.setUsingUnicode(code);
    }
    // The target converts records for a UTF-8 session without changing leader/09.
    m_table.markOpened(i, charSet.contains(QStringLiteral("utf-8"), Qt::CaseInsensitive));
    m_view.setStatus(statusOf(i, {texts::kInitialisation, texts::kSucceeded}));
    m_commands.set(Command::ViewNotify, !platform::readValue(m_services.settings, Setting::NotifyUrl).isEmpty());
    m_ticks.stop(i);
    sendPendingWork(i);
    m_table.setState(i, ConnectionState::Ready);
    m_sessionReady = true;
    m_commands.set(Command::QueryBuilder, true);
    m_view.setDefaultHostPressed(false);
    if (isAuthority())
        sendAuthoritySearch();
}

void SearchSession::sendPendingWork(int i)
{
    const Connection& c = m_table.at(i);
    Tarnic& ctl = control(i);
    const QString dbs = m_tree.getconnectiondbs(i);
    if (c.reopen != Reopen::None) {
        resumeReopened(i);
    } else if (c.state == ConnectionState::Reopening && m_fetch.searchesFirst(i)) {
        searchAgainForRecord(i);
    } else if (c.state == ConnectionState::Reopening) {
        m_table.fullPresent(i, resultSetName(), m_fetch.position(), 1);
        m_ticks.restart(i);
    } else if (c.state == ConnectionState::ClosedByTarget) {
        const QString query = sendsQueryUnconverted(c.charset) || c.charset == QStringLiteral("unicode")
                                  ? m_query.rpn()
                                  : query::convertQueryCharset(m_query.rpn(), c.charset, m_services.messages);
        ctl.setTmpDbName(dbs);
        if (m_table.search(i, resultSetName(), dbs, query))
            emit searchSent(i, resultSetName(), dbs, query);
        m_ticks.restart(i);
    }
}

void SearchSession::onClosed(int i, int reason)
{
    const Connection& c = m_table.at(i);
    if (reason == 7)
        return;
    if (reason == 2) {
        if (m_table.closeIsNews(i) && c.state != ConnectionState::ClosedByTarget)
            m_view.setStatus(m_table.lostText(i));
        if (c.state != ConnectionState::ClosedByTarget && c.state != ConnectionState::Reopening)
            m_table.closeAtOnce(i);
        m_table.setState(i, ConnectionState::ClosedByTarget);
        releaseFullFetch(i);
        return;
    }
    // The server went away (stopped, or the network lost): the window says so,
    // and what it shows stays until a command opens the connection again.
    if (m_table.closeIsNews(i))
        m_view.setStatus(m_table.lostText(i));
    m_ticks.restart(i);
    m_table.setState(i, ConnectionState::Closed);
    m_table.closeAtOnce(i);
    m_commands.setConnected(false);
    releaseFullFetch(i);
    emit sessionClosed(i);
}

void SearchSession::onProxyConnected(int, int error)
{
    if (error != 0)
        shell::tell(m_services.messages, QStringLiteral("代理服务器连接失败"));
}

void SearchSession::tick(int timer)
{
    if (timer == shell::TickSource::kNoticeTimer)
        m_notice.tick();
    else if (timer >= 0 && timer < connCount())
        timerTick(timer);
}

void SearchSession::timerTick(int i)
{
    m_view.setStatusIcon(true);
    if (m_table.spendTick(i)) {
        m_ticks.restart(i);
        return;
    }
    m_view.setStatusIcon(false);
    m_view.setStatus(serverOf(i) + QStringLiteral("连接超时"));
    connectionLost(i);
}

} // namespace results
