#pragma once
// One Z39.50 control as a window of the program hosts it. The host owns the
// control and is itself owned by the window (its QObject parent), so both live
// as long as the window. It reports the control's own messages through the
// program's message sink (after the control's notification has returned, never
// inside it), hands the notice list of every accepted Init to the notice
// handling (synchronously: the modal notice window opens before the window's
// own handler of that Init answer runs), applies the proxy settings, and holds
// the login rules that every connecting window shares: which host settings
// give UserName and Password, when the login dialog asks instead, and what an
// accepted Init confirms. Host settings are trusted only as text.
//
// The host works on the login and notice state, the store and the window
// factory it is given (a window gives the program's services).
//
//     auto* host = new TarnicHost(this, services);
//     Tarnic& ctl = host->control();
//     ctl.setServer(url); ctl.setPort(port);
//     if (host->applyHostLogin(hostName) == TarnicHost::Login::Cancelled) return;
//     host->applyProxySettings();
//     connect(&ctl, &Tarnic::OnConnected, this, ...);   // Init there, with UserName/Password
//     ctl.Connect();
//     // in the window's OnInitResponse, when InitResult is true:
//     host->rememberConfirmedLogin(hostName);

#include "shell/ProgramServices.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Tarnic;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

class TarnicHost : public QObject
{
    Q_OBJECT
public:
    // Asks for the user name and password of a remote server, proposing a user
    // name; true when the user confirmed, the pair is then in the login state's
    // remoteuser and remotepassword. Unset: the remote login dialog the
    // services' window factory registers (WindowFactory::askRemoteLogin), the
    // login dialog in remote mode; none registered answers as cancelled.
    using LoginPrompt = std::function<bool(const QString& prompt, const QString& userName)>;

    enum class Login {
        Ready,     // UserName and Password are set for the Init
        Cancelled, // the user cancelled the prompt; the stored user name stays set
    };
    // What a host whose password is not confirmed (checkpasswd false) gets.
    enum class Unconfirmed {
        Ask,       // the login dialog asks (search, submit and authority windows)
        Anonymous, // empty user name and password (the Explain browser)
    };

    TarnicHost(QObject* window, const ProgramServices& services);
    // The same with the settings and messages of the window's own, the rest
    // of the services as given.
    TarnicHost(QObject* window, platform::SettingsStore& settings, platform::MessageSink& messages,
               const ProgramServices& services);
    ~TarnicHost() override;

    Tarnic& control() { return *m_control; }
    const Tarnic& control() const { return *m_control; }

    // Copies the proxy settings to the control; false when the stored port is no number.
    bool applyProxySettings();

    // Sets UserName and Password from the section Hosts\<hostName>: checkuser
    // true gives both empty; else UserName is username, and Password is passwd
    // when checkpasswd is true; otherwise the rule decides. Asking clears
    // remoteuser and remotepassword, proposes the stored user name, and on
    // confirmation takes the typed pair.
    Login applyHostLogin(const QString& hostName, Unconfirmed rule = Unconfirmed::Ask);
    // After an accepted Init: a host whose password was not confirmed and that
    // remembers passwords (mempasswd "True") keeps the control's UserName and
    // Password as username and passwd, and checkpasswd becomes "True". Any other
    // host gets nothing written (the search session keeps such a login for the
    // run through config::HostSettings::rememberLogin, which has the same rule).
    void rememberConfirmedLogin(const QString& hostName);

    // Points the control at the server that last sent notices (section
    // institution) and marks the notices of its next Init as asked for. The
    // login is that of the configured host with this address and port (asked
    // when its password is not remembered), else the user is asked; false when
    // the user cancelled.
    bool useNoticeServer();
    // Whether the user asked for the notices the next Init brings.
    void setNoticesOnRequest(bool onRequest) { m_noticesOnRequest = onRequest; }

    void setLoginPrompt(LoginPrompt prompt) { m_prompt = std::move(prompt); }

private:
    class MessageBridge;

    void onInitResponse(const QString& notices, bool accepted);
    bool prompt(const QString& text, const QString& userName) const;
    QString configuredHostAt(const QString& server, int port) const;

    ProgramServices m_services;
    platform::SettingsStore& m_settings;
    bool m_noticesOnRequest = false;
    LoginPrompt m_prompt;
    // The bridge outlives the control, which may report while it goes.
    std::unique_ptr<MessageBridge> m_bridge;
    std::unique_ptr<Tarnic> m_control;
};

} // namespace shell
