#include "shell/TarnicHost.h"

#include "platform/core/SettingsStore.h"
#include "shell/HostSettings.h"
#include "shell/ProxySettings.h"
#include "shell/ServerNotices.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/WindowFactory.h"
#include "z39_50_control/Tarnic.h"
#include "z39_50_control/TarnicMessageSink.h"

namespace shell {

// The control reports from inside its socket notifications; the message box
// waits for the event loop, so that no modal loop runs in the middle of them.
class TarnicHost::MessageBridge : public TarnicMessageSink
{
public:
    MessageBridge(QObject* host, platform::MessageSink& sink) : m_host(host), m_sink(sink) {}

    void controlMessage(int, const QString& text) override
    {
        QMetaObject::invokeMethod(m_host, [sink = &m_sink, text] { tell(*sink, text); },
                                  Qt::QueuedConnection);
    }

private:
    QObject* m_host;
    platform::MessageSink& m_sink;
};

TarnicHost::TarnicHost(QObject* window, platform::SettingsStore& settings,
                       platform::MessageSink& messages, const ProgramServices& services)
    : TarnicHost(window, ProgramServices{settings, messages, services.login, services.store, services.notices,
                                         services.windows, services.opener, services.now, services.makeTicks})
{
}

TarnicHost::TarnicHost(QObject* window, const ProgramServices& services)
    : QObject(window),
      m_services(services),
      m_settings(m_services.settings),
      m_bridge(std::make_unique<MessageBridge>(this, m_services.messages)),
      m_control(std::make_unique<Tarnic>())
{
    m_control->setMessageSink(m_bridge.get());
    connect(m_control.get(), &Tarnic::OnInitResponse, this,
            [this](const QString&, const QString&, const QString&, const QString&,
                   const QString&, const QString&, const QString& notices, bool accepted,
                   int, const QString&) { onInitResponse(notices, accepted); });
}

TarnicHost::~TarnicHost() = default;

bool TarnicHost::applyProxySettings()
{
    return shell::applyProxySettings(*m_control, m_settings);
}

TarnicHost::Login TarnicHost::applyHostLogin(const QString& hostName, Unconfirmed rule)
{
    Tarnic& ctl = *m_control;
    if (readHostFlag(m_settings, hostName, QStringLiteral("checkuser"))) {
        ctl.setUserName(QString());
        ctl.setPassword(QString());
        return Login::Ready;
    }
    ctl.setUserName(readHostValue(m_settings, hostName, QStringLiteral("username")));
    if (readHostFlag(m_settings, hostName, QStringLiteral("checkpasswd"))) {
        ctl.setPassword(readHostValue(m_settings, hostName, QStringLiteral("passwd")));
        return Login::Ready;
    }
    if (rule == Unconfirmed::Anonymous) {
        ctl.setUserName(QString());
        ctl.setPassword(QString());
        return Login::Ready;
    }
    LoginState& login = m_services.login;
    login.remoteuser.clear();
    login.remotepassword.clear();
    const QString text = QStringLiteral("请输入") + hostName + QStringLiteral("的用户名和口令:");
    if (!prompt(text, ctl.UserName()))
        return Login::Cancelled;
    ctl.setUserName(login.remoteuser);
    ctl.setPassword(login.remotepassword);
    return Login::Ready;
}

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
    if (readHostFlag(m_settings, hostName, QStringLiteral("checkpasswd"))
        || !readHostFlag(m_settings, hostName, QStringLiteral("mempasswd")))
        return;
    const QString section = hostSection(hostName);
    m_settings.writeSetting(platform::kClientKey, section, QStringLiteral("username"),
                            m_control->UserName());
    m_settings.writeSetting(platform::kClientKey, section, QStringLiteral("passwd"),
                            m_control->Password());
    m_settings.writeSetting(platform::kClientKey, section, QStringLiteral("checkpasswd"),
                            QStringLiteral("True"));
}

QString TarnicHost::configuredHostAt(const QString& server, int port) const
{
    const platform::SettingPairs hosts =
        m_settings.readSection(platform::kClientKey, QStringLiteral("Hosts\\HostListing"));
    for (const auto& [name, listed] : hosts) {
        if (readHostValue(m_settings, name, QStringLiteral("URL")) == server
            && readHostValue(m_settings, name, QStringLiteral("port")).toInt() == port)
            return name;
    }
    return {};
}

bool TarnicHost::useNoticeServer()
{
    auto value = [this](const char* name) {
        return m_settings.readSetting(platform::kClientKey, kNoticeSection,
                                      QString::fromLatin1(name));
    };
    Tarnic& ctl = *m_control;
    ctl.setServer(value("NotifyURL"));
    ctl.setPort(value("NotifyPort").toInt());
    m_noticesOnRequest = true;
    // The password is never kept for the notices: the configured host at that
    // address gives it when it remembers one, else the user is asked.
    const QString host = configuredHostAt(ctl.Server(), ctl.Port());
    if (!host.isEmpty())
        return applyHostLogin(host) == Login::Ready;
    ctl.setUserName(value("NotifyUsername"));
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

void TarnicHost::onInitResponse(const QString& notices, bool accepted)
{
    if (accepted && !notices.isEmpty())
        handleServerNotice(*m_control, notices, m_noticesOnRequest, m_services);
}

} // namespace shell
