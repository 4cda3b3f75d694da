#pragma once
// The rules of the login dialog, apart from its widgets. Local mode checks a
// user of table_user; remote mode only collects a name and a password typed
// twice for the opening window's own server connection. It works on the
// login state and the store it is given (the dialog gives the program's).

#include "shell/LocalStore.h"

#include <QString>
#include <optional>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

struct LoginState;

class LoginLogic
{
public:
    enum class Step {
        StayOpen,       // a message was shown; the user tries again
        Close,          // the dialog is done
        ChangePassword, // the administrator still has the initial password
    };

    // Takes the mode from the state's localmode, as the dialog does when it
    // loads. The settings hold the administrator's initial password, the store
    // the users; messages go to the sink; the outcome goes into the state.
    LoginLogic(platform::SettingsStore& settings, platform::MessageSink& messages, LoginState& state,
               LocalStore& store);

    bool localMode() const { return m_localMode; }

    Step okLocal(const QString& userName, const QString& password);
    // After ChangePassword: the new password, typed twice.
    Step changePassword(const QString& newPassword, const QString& confirmation);
    Step okRemote(const QString& userName, const QString& password, const QString& confirmation);
    void cancel();
    // The close box: true when the dialog may close.
    bool mayClose();

private:
    void acceptLocalUser(const LocalUser& user);

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    LoginState& m_state;
    LocalStore& m_store;
    bool m_localMode;
    int m_loginFailures = 0;
    std::optional<LocalUser> m_pendingUser;
};

} // namespace shell
