/*
 * Drives one short exchange with the notice server: connect, Init, wait for the answer, close.
 * requestNotices() starts it and the signal handlers carry it on, each step following from the
 * control's previous signal. The notice timer spans both waits, and m_ticksWaited counts its
 * ticks. A refused connection, an answer, a time-out or a close with a reason other than 7 stops
 * the timer.
 */
#include "results/NoticeConnection.h"

#include "results/SearchConnections.h"
#include "results/SessionView.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"

namespace results {

namespace {

constexpr int kNoticeTimer = shell::TickSource::kNoticeTimer;

} // namespace

NoticeConnection::NoticeConnection(QObject& owner, const shell::ProgramServices& services,
                                   shell::TickSource& ticks, SessionView& view)
    : m_services(services), m_ticks(ticks), m_view(view), m_host(new shell::TarnicHost(&owner, services))
{
    // The entered login is stored in the services' shared login, so it outlasts this connection. A
    // cancelled prompt returns false and leaves the stored login as it was.
    m_host->setLoginPrompt([this](const QString& prompt, const QString& userName) {
        const std::optional<Login> login = m_view.askLogin(prompt, userName);
        if (!login)
            return false;
        m_services.login.remoteuser = login->userName;
        m_services.login.remotepassword = login->password;
        return true;
    });
    wire(owner);
}

Tarnic& NoticeConnection::control()
{
    return m_host->control();
}

void NoticeConnection::wire(QObject& owner)
{
    Tarnic& ctl = m_host->control();
    QObject::connect(&ctl, &Tarnic::OnConnected, &owner, [this](int error) {
        m_ticks.stop(kNoticeTimer);
        if (error != 0) {
            shell::tell(m_services.messages, QStringLiteral("连接失败"));
            return;
        }
        Tarnic& c = m_host->control();
        c.Init(c.UserName(), c.Password(), QString(), true, 2);
        // The wait for the Init answer gets a full count of its own, whatever the connect has used
        // up.
        m_ticks.restart(kNoticeTimer);
        m_ticksWaited = 0;
    });
    QObject::connect(&ctl, &Tarnic::OnInitResponse, &owner,
                     [this](const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&, const QString&, bool accepted, int, const QString& errorMsg) {
                         // An accepted list went to the notice handling already (TarnicHost).
                         if (!accepted)
                             shell::tell(m_services.messages,
                                         errorMsg.isEmpty() ? QStringLiteral("登录失败或没有权限") : errorMsg);
                         // Accepted or refused, the answer ends the exchange, so the timer must
                         // stop before a later tick reports a failed connection.
                         m_ticks.stop(kNoticeTimer);
                         m_host->control().Close(QStringLiteral("aa"), 0);
                     });
    QObject::connect(&ctl, &Tarnic::OnClosed, &owner, [this](int, int reason) {
        if (reason == 7)
            return;
        m_host->control().CloseTimeOut();
        m_ticks.stop(kNoticeTimer);
    });
}

void NoticeConnection::requestNotices()
{
    if (!m_host->useNoticeServer())
        return;
    m_host->applyProxySettings();
    // The interval is set on each request, before the timer starts.
    m_ticks.setInterval(kNoticeTimer, SearchConnections::kSearchInterval);
    m_ticks.restart(kNoticeTimer);
    m_ticksWaited = 0;
    m_host->control().Connect();
}

void NoticeConnection::tick()
{
    // Ten ticks are only counted; the eleventh gives up, closes the control and reports the
    // failure.
    if (m_ticksWaited != kNoticeTicks) {
        ++m_ticksWaited;
        return;
    }
    m_host->control().CloseTimeOut();
    shell::tell(m_services.messages, QStringLiteral("连接失败"));
    m_ticks.stop(kNoticeTimer);
}

} // namespace results
