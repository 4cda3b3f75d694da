/*
 * Ties one control to the window that hosts it. The constructor wires the control's messages to a
 * queued bridge and its Init answer to the notice handling. Before connecting, a window has the
 * login and proxy settings copied onto the control; after an accepted Init it may have the login
 * written back to the settings. Typed logins travel through the shared login state, which the
 * prompt fills and the host then copies to the control.
 */
#include "shell/TarnicHost.h"

#include "platform/core/SettingKeys.h"
#include "shell/HostSettings.h"
#include "shell/ProxySettings.h"
#include "shell/ServerNotices.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/WindowFactory.h"
#include "z39_50_control/Tarnic.h"
#include "z39_50_control/TarnicMessageSink.h"

namespace shell {

using platform::Setting;

// The control reports from inside its socket notifications; the message box
// waits for the event loop, so that no modal loop runs in the middle of them.
class TarnicHost::MessageBridge : public TarnicMessageSink
{
public:
    MessageBridge(QObject* host, platform::MessageSink& sink) : m_host(host), m_sink(sink) {}

    void controlMessage(int, const QString& text) override
    {
        // The text is captured by value because the caller's string may be gone when the event
        // loop runs this. With the host as context object, Qt drops the call if the host is
        // destroyed first; the sink is held only by address and must still exist then.
        QMetaObject::invokeMethod(
            m_host, [sink = &m_sink, text] { tell(*sink, text); }, Qt::QueuedConnection);
    }

private:
    QObject* m_host;
    platform::MessageSink& m_sink;
};

// The services are rebuilt by position, so this list must follow the member order of
// ProgramServices.
TarnicHost::TarnicHost(QObject* window, platform::SettingsStore& settings, platform::MessageSink& messages,
                       const ProgramServices& services)
    : TarnicHost(window, ProgramServices{settings, messages, services.login, services.store, services.notices,
                                         services.windows, services.opener, services.now, services.makeTicks})
{
}

// m_settings and the bridge are taken from the host's own copy m_services, which works because
// m_services is declared before them.
TarnicHost::TarnicHost(QObject* window, const ProgramServices& services)
    : QObject(window),
      m_services(services),
      m_settings(m_services.settings),
      m_bridge(std::make_unique<MessageBridge>(this, m_services.messages)),
      m_control(std::make_unique<Tarnic>())
{
    m_control->setMessageSink(m_bridge.get());
    // Connected while the control is still private to the host. Qt calls slots in connection
    // order, so this one runs ahead of any handler a window adds later.
    connect(m_control.get(), &Tarnic::OnInitResponse, this,
            [this](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                   const QString& notices, bool accepted, int,
                   const QString&) { onInitResponse(notices, accepted); });
}

TarnicHost::~TarnicHost() = default;

bool TarnicHost::applyProxySettings()
{
    return shell::applyProxySettings(*m_control, m_settings);
}

// The first rule that fits wins: anonymous host, confirmed password, the caller's Anonymous rule,
// then the prompt. For example, a host with a stored user and no confirmed password gives an empty
// pair under Anonymous, but under Ask opens the prompt with that user proposed.
TarnicHost::Login TarnicHost::applyHostLogin(const QString& hostName, Unconfirmed rule)
{
    Tarnic& ctl = *m_control;
    if (readHostFlag(m_settings, hostName, Setting::HostAnonymous)) {
        ctl.setUserName(QString());
        ctl.setPassword(QString());
        return Login::Ready;
    }
    ctl.setUserName(platform::readValue(m_settings, Setting::HostUser, hostName));
    if (readHostFlag(m_settings, hostName, Setting::HostPasswordChecked)) {
        ctl.setPassword(platform::readValue(m_settings, Setting::HostPassword, hostName));
        return Login::Ready;
    }
    if (rule == Unconfirmed::Anonymous) {
        ctl.setUserName(QString());
        ctl.setPassword(QString());
        return Login::Ready;
    }
    LoginState& login = m_services.login;
    // The login state is shared by the program, so a pair left from another server is cleared
    // before asking.
    login.remoteuser.clear();
    login.remotepassword.clear();
    const QString text = QStringLiteral("请输入") + hostName + QStringLiteral("的用户名和口令:");
    if (!prompt(text, ctl.UserName()))
        return Login::Cancelled;
    ctl.setUserName(login.remoteuser);
    ctl.setPassword(login.remotepassword);
    return Login::Ready;
}

// A prompt set by setLoginPrompt replaces the dialog; otherwise the window that owns the host is
// passed on as the dialog's parent.
bool TarnicHost::prompt(const QString& text, const QString& userName) const
{
    if (m_prompt)
        return m_prompt(text, userName);
    return m_services.windows.askRemoteLogin(text, userName, parent());
}

void TarnicHost::rememberConfirmedLogin(const QString& hostName)
{
    // A password is written only for a host that is to remember it; the
    // connection settings keep any other accepted login for this run only.
    if (readHostFlag(m_settings, hostName, Setting::HostPasswordChecked)
        || !readHostFlag(m_settings, hostName, Setting::HostRemembersPassword))
        return;
    platform::writeValue(m_settings, Setting::HostUser, m_control->UserName(), hostName);
    platform::writeValue(m_settings, Setting::HostPassword, m_control->Password(), hostName);
    // Written after the user name and password, because this flag is what makes applyHostLogin use
    // the stored password without asking.
    platform::writeFlag(m_settings, Setting::HostPasswordChecked, true, hostName);
}

// The first match in list order wins, and the server text must match exactly, including case. A
// port that is not a number reads as 0 and so matches only port 0. An empty result means that no
// configured host has this address.
QString TarnicHost::configuredHostAt(const QString& server, int port) const
{
    const platform::SettingPairs hosts = platform::readList(m_settings, platform::SettingList::HostListing);
    for (const auto& [name, listed] : hosts) {
        if (platform::readValue(m_settings, Setting::HostUrl, name) == server
            && platform::readValue(m_settings, Setting::HostPort, name).toInt() == port)
            return name;
    }
    return {};
}

bool TarnicHost::useNoticeServer()
{
    Tarnic& ctl = *m_control;
    ctl.setServer(platform::readValue(m_settings, Setting::NotifyUrl));
    ctl.setPort(platform::readValue(m_settings, Setting::NotifyPort).toInt());
    // Stays set for later Init answers too, until setNoticesOnRequest changes it.
    m_noticesOnRequest = true;
    // The password is never kept for the notices: the configured host at that
    // address gives it when it remembers one, else the user is asked.
    const QString host = configuredHostAt(ctl.Server(), ctl.Port());
    // The default rule Ask applies here, so an anonymous host or one with a confirmed password
    // connects without a prompt.
    if (!host.isEmpty())
        return applyHostLogin(host) == Login::Ready;
    ctl.setUserName(platform::readValue(m_settings, Setting::NotifyUser));
    ctl.setPassword(QString());
    LoginState& login = m_services.login;
    login.remoteuser.clear();
    login.remotepassword.clear();
    const QString text = QStringLiteral("请输入") + ctl.Server() + QStringLiteral("的用户名和口令:");
    if (!prompt(text, ctl.UserName()))
        return false;
    ctl.setUserName(login.remoteuser);
    ctl.setPassword(login.remotepassword);
    return true;
}

// A refused Init, or one without notices, leaves the notice handling untouched.
void TarnicHost::onInitResponse(const QString& notices, bool accepted)
{
    if (accepted && !notices.isEmpty())
        handleServerNotice(*m_control, notices, m_noticesOnRequest, m_services);
}

} // namespace shell
