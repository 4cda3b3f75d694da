/*
 * Decides what a login attempt leads to: each entry point returns the dialog's next Step and
 * records a finished attempt in the shared LoginState. Locally, okLocal checks the store's users
 * and either accepts the user or parks the administrator in m_pendingUser until changePassword has
 * stored a different password; both routes end in acceptLocalUser. Remotely, okRemote only
 * compares the two typed passwords and contacts no server. The text in loginresult, "True" or
 * "False", is what mayClose reads to tell a decided login from an open one.
 */
#include "shell/LoginLogic.h"

#include "platform/core/MessageSink.h"
#include "shell/ErrorMessages.h"
#include "shell/InterfaceTexts.h"
#include "shell/MainWindowLoad.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"

namespace shell {

namespace {

constexpr int kFillInMessage = 3531;
constexpr int kRemoteAttempts = 3;
constexpr int kCheckingRight = 2;
const QString kAdministrator = QStringLiteral("admin");

} // namespace

LoginLogic::LoginLogic(platform::SettingsStore& settings, platform::MessageSink& messages, LoginState& state,
                       LocalStore& store)
    : m_settings(settings), m_messages(messages), m_state(state), m_store(store), m_localMode(state.localmode)
{
    // Remote mode starts out as refused, so mayClose lets the dialog go without a question; local
    // mode leaves the earlier value in place.
    if (!m_localMode)
        m_state.loginresult = QStringLiteral("False");
}

LoginLogic::Step LoginLogic::okLocal(const QString& userName, const QString& password)
{
    if (userName.isEmpty() || password.isEmpty()) {
        tell(m_messages, uiString(kFillInMessage));
        return Step::StayOpen;
    }
    if (!m_store.isOpen()) {
        showError(m_messages, m_store, ErrObjectNotSet);
        return Step::StayOpen;
    }
    const std::optional<LocalUser> user = m_store.users().verifyLogin(userName, password);
    if (!user) {
        // verifyLogin returns no user both for a mismatch and for a store failure; only lastError
        // tells them apart.
        if (m_store.lastError() != LocalStoreError::None)
            showError(m_messages, m_store, m_store.lastErrorNumber());
        else
            tell(m_messages, QStringLiteral("错误的用户名或口令"));
        return Step::StayOpen;
    }
    // A right of 2 passes and 1 is refused, unless norightcheck lifts the test.
    if (!m_state.norightcheck && user->userright < kCheckingRight) {
        tell(m_messages, QStringLiteral("权限不够"));
        return Step::StayOpen;
    }
    // The login state stays untouched here, so the administrator is not logged in until
    // changePassword succeeds.
    if (user->username == kAdministrator && password == initialAdminPassword(m_settings)) {
        // The shipped initial password is known to everyone: it must go first.
        m_pendingUser = user;
        tell(m_messages, QStringLiteral("管理员仍在使用初始口令，请设置新口令。"));
        return Step::ChangePassword;
    }
    acceptLocalUser(*user);
    return Step::Close;
}

LoginLogic::Step LoginLogic::changePassword(const QString& newPassword, const QString& confirmation)
{
    if (!m_pendingUser)
        return Step::StayOpen;
    if (newPassword.isEmpty() || confirmation.isEmpty()) {
        tell(m_messages, uiString(kFillInMessage));
        return Step::ChangePassword;
    }
    if (newPassword != confirmation) {
        tell(m_messages, QStringLiteral("两次输入的口令不一致"));
        return Step::ChangePassword;
    }
    if (newPassword == initialAdminPassword(m_settings)) {
        tell(m_messages, QStringLiteral("新口令不能与初始口令相同"));
        return Step::ChangePassword;
    }
    // The pending row supplies the unchanged name, right and remark. It is kept when the update
    // fails, so the user can try again.
    if (!m_store.users().update(*m_pendingUser, newPassword)) {
        showError(m_messages, m_store, m_store.lastErrorNumber());
        return Step::ChangePassword;
    }
    // Copied first, because reset() destroys the user held in the optional.
    const LocalUser user = *m_pendingUser;
    m_pendingUser.reset();
    acceptLocalUser(user);
    return Step::Close;
}

void LoginLogic::acceptLocalUser(const LocalUser& user)
{
    m_state.loginresult = QStringLiteral("True");
    m_state.loginuser = user.username;
    m_state.loginright = user.userright;
    m_state.loginuserid = user.userid;
}

LoginLogic::Step LoginLogic::okRemote(const QString& userName, const QString& password,
                                      const QString& confirmation)
{
    if (userName.isEmpty() || password.isEmpty() || confirmation.isEmpty()) {
        tell(m_messages, uiString(kFillInMessage));
        return Step::StayOpen;
    }
    if (password == confirmation) {
        m_state.loginresult = QStringLiteral("True");
        m_state.remoteuser = userName;
        m_state.remotepassword = password;
        m_state.loginok = true;
        return Step::Close;
    }
    // Only mismatches count, not empty fields: the first two (1 and 2, below 3) keep the dialog
    // open, the third closes it as refused.
    if (++m_loginFailures < kRemoteAttempts) {
        tell(m_messages, uiString(kFillInMessage));
        return Step::StayOpen;
    }
    tell(m_messages, QStringLiteral("你已经3次将用户名和口令输入错误，欢迎你下次登录!"));
    m_state.loginresult = QStringLiteral("False");
    return Step::Close;
}

void LoginLogic::cancel()
{
    m_state.remoteuser.clear();
    m_state.remotepassword.clear();
    m_state.loginresult = QStringLiteral("False");
    m_state.loginok = false;
    m_pendingUser.reset();
}

bool LoginLogic::mayClose()
{
    if (m_state.loginresult == QLatin1String("True") || m_state.loginresult == QLatin1String("False"))
        return true;
    // Reached only while loginresult is neither "True" nor "False"; a Yes records the refusal, so
    // a later call no longer asks.
    const platform::Answer answer = tell(m_messages, QStringLiteral("暂放弃登录？"), platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes)
        return false;
    m_state.loginresult = QStringLiteral("False");
    return true;
}

} // namespace shell
