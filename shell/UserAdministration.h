#pragma once
// The rules of the local user administration window, apart from its widgets:
// the cell rules of the user grid, the hint per column, adding, changing and
// deleting users in table_user. Owns nothing; works on the store and the
// logged-in user it is given and trusts no typed value. Passwords go one way:
// a typed one is handed to the store, which keeps a hash; none is ever read,
// shown or compared. Every change first checks that the logged-in user still
// holds the checking right, and no change may leave the store without a user
// who could administer users again.

#include "shell/LocalUserTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class MessageSink;
} // namespace platform

namespace shell {

class LocalStore;
struct LoginState;

class UserAdministration
{
public:
    enum Column { ColUserId, ColUserName, ColPassword, ColRight, ColRemark, ColumnCount };
    static constexpr int kRowHeight = 300; // twips
    static constexpr int kCheckingRight = 2;
    static constexpr int kStoreRefused = 16389; // empty or duplicate name, no password
    static constexpr int kBadInput = 1;

    // What the password column shows for every stored user.
    static const QString kPasswordMask;

    static QStringList headings();
    // Widths in twips; the id column is hidden (0).
    static QList<int> widths();
    // The hint for the column being edited; columns without one keep previous.
    static QString hint(int column, const QString& previous);
    // The message of the rule a changed cell breaks, empty when it is accepted.
    static QString cellRuleBreach(int column, const QString& text);
    // A right as typed: 0 to 3, "2.0" counting as 2; none otherwise.
    static std::optional<int> parseRight(const QString& text);

    // Opening the window: nobody with the checking right logged in asks
    // whether to log in again, and runs login (which demands that right) on
    // Yes. True when the window may open.
    static bool mayOpen(const LoginState& login, platform::MessageSink& messages,
                        const std::function<bool()>& logIn);

    UserAdministration(LocalStore& store, const LoginState& login, platform::MessageSink& messages);

    // The users in id order; on an error an empty list and the error shown.
    QList<LocalUser> users();

    // Checks a cell and shows the breach; true when the text is accepted.
    bool checkCell(int column, const QString& text);

    // A new row of the grid, written when the user leaves it. Returns the
    // new userid, 0 when it was refused (the message was shown).
    int addUser(const LocalUser& user, const QString& password);
    // A changed existing row; a non-null password replaces the stored one.
    bool changeUser(const LocalUser& user, const QString& newPassword = QString());

    enum class Deletion { Deleted, Refused, Cancelled, Failed };
    // The delete steps: owned records refuse, then the question, then the delete.
    Deletion deleteUser(int userid);

private:
    bool mayAdminister();
    bool keepsAnAdministrator(int userid, int newRight);
    bool reportStoreFailure();

    LocalStore& m_store;
    const LoginState& m_login;
    platform::MessageSink& m_messages;
};

} // namespace shell
