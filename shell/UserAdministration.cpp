/*
 * Judges what is typed into the user grid and carries accepted rows to the store. The static
 * functions look at texts or the login state alone; the members that write run one chain: the
 * stored right of the logged-in user, the rules for the values or the row, for a change or a
 * deletion the check that an administrator remains, then the write. A failing check shows its own
 * message and ends the chain. The outcome of a store call is asked for right after it, since an
 * empty result can also mean a failed read.
 */
#include "shell/UserAdministration.h"

#include "platform/core/MessageSink.h"
#include "shell/ErrorMessages.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"

#include <cmath>

namespace shell {

namespace {

// Compared with QString::size, which counts UTF-16 units, so a character outside the basic plane
// uses up two of the ten.
constexpr int kMaxLength = 10;

const QString kNoRight = QStringLiteral("权限不够");

} // namespace

const QString UserAdministration::kPasswordMask = QStringLiteral("******");

QStringList UserAdministration::headings()
{
    // Two headings end with a blank, as the window has always shown them.
    return {QStringLiteral("用户ID"), QStringLiteral("用户名"), QStringLiteral("用户口令 "),
            QStringLiteral("用户权限 "), QStringLiteral("备注")};
}

QList<int> UserAdministration::widths()
{
    return {0, 1700, 1700, 1000, 2400};
}

QString UserAdministration::hint(int column, const QString& previous)
{
    switch (column) {
    case ColUserName: return QStringLiteral("用户名项不能为空,不能多于10个字符,用户名项和用户口令项须唯一");
    case ColPassword: return QStringLiteral("用户口令项不能多于10个字符,用户名项和用户口令项须唯一");
    case ColRight: return QStringLiteral("用户权限项只能为1,2。权限2为校对权限，权限1为编辑权限。");
    default: return previous;
    }
}

std::optional<int> UserAdministration::parseRight(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value != std::floor(value) || value < 0 || value > 3)
        return std::nullopt;
    return int(value);
}

QString UserAdministration::cellRuleBreach(int column, const QString& text)
{
    switch (column) {
    // Any text breaks the rule here, so checkCell accepts no edit of the id column.
    case ColUserId: return QStringLiteral("用户ID项为自动编号");
    case ColUserName:
        if (text.isEmpty())
            return QStringLiteral("用户名项不能为空");
        if (text.size() > kMaxLength)
            return QStringLiteral("用户名项不能多于10个字符");
        return {};
    // An empty password passes: addUser refuses it by a check of its own, and changeUser takes it
    // to mean no new password.
    case ColPassword:
        if (text.size() > kMaxLength)
            return QStringLiteral("用户口令项不能多于10个字符");
        return {};
    case ColRight:
        if (text.isEmpty())
            return QStringLiteral("用户权限项只能为0,1，2，3");
        if (!parseRight(text))
            return QStringLiteral("用户权限须为0,1,2,3");
        return {};
    default: return {};
    }
}

bool UserAdministration::mayOpen(const LoginState& login, platform::MessageSink& messages,
                                 const std::function<bool()>& logIn)
{
    if (login.isLocalUserLoggedIn() && login.loginright >= kCheckingRight)
        return true;
    if (tell(messages, QStringLiteral("权限不够，是否重新登录？"), platform::Buttons::YesNo,
             platform::Icon::Question)
        != platform::Answer::Yes)
        return false;
    return logIn && logIn();
}

UserAdministration::UserAdministration(LocalStore& store, const LoginState& login, platform::MessageSink& messages)
    : m_store(store), m_login(login), m_messages(messages)
{
}

QList<LocalUser> UserAdministration::users()
{
    if (!m_store.isOpen()) {
        showError(m_messages, m_store, ErrObjectNotSet);
        return {};
    }
    QList<LocalUser> all = m_store.users().all();
    reportStoreFailure();
    return all;
}

bool UserAdministration::checkCell(int column, const QString& text)
{
    const QString breach = cellRuleBreach(column, text);
    if (breach.isEmpty())
        return true;
    tell(m_messages, breach);
    return false;
}

// The right is read from the store, so that a user demoted meanwhile (by
// another administrator or by themselves) cannot go on.
bool UserAdministration::mayAdminister()
{
    if (m_login.loginuserid == 0 || !m_store.isOpen()) {
        tell(m_messages, kNoRight);
        return false;
    }
    const std::optional<LocalUser> me = m_store.users().find(m_login.loginuserid);
    // An empty result means either a missing row or a failed read. A failed read has shown its
    // message here, so kNoRight follows only for a missing row or too low a right.
    if (!me && reportStoreFailure())
        return false;
    if (!me || me->userright < kCheckingRight) {
        tell(m_messages, kNoRight);
        return false;
    }
    return true;
}

// False (with the message) when userid is the last user with the checking
// right and newRight would take it away.
bool UserAdministration::keepsAnAdministrator(int userid, int newRight)
{
    if (newRight >= kCheckingRight)
        return true;
    const QList<LocalUser> all = m_store.users().all();
    if (reportStoreFailure())
        return false;
    // With user 1 at right 3 and user 2 at right 1, lowering user 1 to 0 finds isAdministrator
    // true and others false, and is refused; lowering user 2 passes, as that takes no checking
    // right away.
    bool others = false;
    bool isAdministrator = false;
    for (const LocalUser& u : all) {
        if (u.userright < kCheckingRight)
            continue;
        (u.userid == userid ? isAdministrator : others) = true;
    }
    if (!isAdministrator || others)
        return true;
    tell(m_messages, QStringLiteral("必须保留至少一个权限为2或3的用户"));
    return false;
}

// Reports the store's last failure; true when there was one.
bool UserAdministration::reportStoreFailure()
{
    switch (m_store.lastError()) {
    case LocalStoreError::None: return false;
    case LocalStoreError::DuplicateKey:
        tell(m_messages, QStringLiteral("用户名和密码输入重复或为空"));
        return true;
    case LocalStoreError::Failed:
        // No fixed message for it: the store's own words, not silence.
        tell(m_messages, QStringLiteral("数据库操作失败：") + m_store.lastErrorText());
        return true;
    default: showError(m_messages, m_store, m_store.lastErrorNumber()); return true;
    }
}

int UserAdministration::addUser(const LocalUser& user, const QString& password)
{
    if (!mayAdminister())
        return 0;
    if (user.username.isEmpty() || password.isEmpty()) {
        tell(m_messages, QStringLiteral("用户名和密码输入重复或为空"));
        return 0;
    }
    // userright is a plain int that has not passed through parseRight here, so its range is tested
    // again.
    if (!cellRuleBreach(ColUserName, user.username).isEmpty() || !cellRuleBreach(ColPassword, password).isEmpty()
        || user.userright < 0 || user.userright > 3) {
        tell(m_messages, QStringLiteral("记录输入有误"));
        return 0;
    }
    // Id 0 means nothing was added. When the store names no error for it, the general message is
    // shown, so the refusal is not silent.
    const int id = m_store.users().add(user.username, password, user.userright, user.remark);
    if (id == 0 && !reportStoreFailure())
        tell(m_messages, QStringLiteral("记录输入有误"));
    return id;
}

bool UserAdministration::changeUser(const LocalUser& user, const QString& newPassword)
{
    if (!mayAdminister())
        return false;
    if (!cellRuleBreach(ColUserName, user.username).isEmpty()
        || !cellRuleBreach(ColPassword, newPassword).isEmpty() || user.userright < 0 || user.userright > 3) {
        tell(m_messages, QStringLiteral("记录输入有误"));
        return false;
    }
    // Null and empty differ: the empty text is replaced by QString(), which is null, so the second
    // call skips this branch and does not recurse again.
    if (!newPassword.isNull() && newPassword.isEmpty()) {
        // An emptied password cell keeps the stored password.
        return changeUser(user, QString());
    }
    if (!keepsAnAdministrator(user.userid, user.userright))
        return false;
    if (m_store.users().update(user, newPassword))
        return true;
    reportStoreFailure();
    return false;
}

UserAdministration::Deletion UserAdministration::deleteUser(int userid)
{
    if (!mayAdminister())
        return Deletion::Refused;
    if (userid == m_login.loginuserid) {
        tell(m_messages, QStringLiteral("不能删除当前登录的用户"));
        return Deletion::Refused;
    }
    // The failure is tested before owns is used, as a failed read must not pass for a user without
    // records.
    const bool owns = m_store.records().hasRowsOfUser(userid);
    if (reportStoreFailure())
        return Deletion::Failed;
    if (owns) {
        tell(m_messages, QStringLiteral("在数据库中还有该用户所编辑或校对的记录，该用户不可删除！"));
        return Deletion::Refused;
    }
    // A deletion counts as a drop to right 0.
    if (!keepsAnAdministrator(userid, 0))
        return Deletion::Refused;
    // The question comes after the refusals, so it is asked only when nothing but the answer
    // stands before the delete.
    if (tell(m_messages, QStringLiteral("确定删除此项纪录 "), platform::Buttons::OkCancel,
             platform::Icon::Information)
        != platform::Answer::Ok)
        return Deletion::Cancelled;
    if (m_store.users().remove(userid))
        return Deletion::Deleted;
    reportStoreFailure();
    return Deletion::Failed;
}

} // namespace shell
