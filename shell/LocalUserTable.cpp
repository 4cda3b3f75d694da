/*
 * Keeps the local user accounts in table_user and checks logins against their stored passwords.
 * seedAdministrator gives an empty table its first account. verifyLogin fetches the row by name
 * and compares the password in C++, then has a row that still held clear text rewritten with a
 * hash. Changes run as transactions on the store's connection, whose last error tells a failed
 * call from one that merely found nothing.
 */
#include "shell/LocalUserTable.h"

#include "platform/core/PasswordHash.h"
#include "shell/LocalStoreConnection.h"
#include "shell/LocalStoreValues.h"

namespace shell {

using namespace storevalues;

namespace {

// The columns readUser takes, in its order.
const char* const kUserColumns = "userid, username, userright, remark";

LocalUser readUser(const QSqlQuery& q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), readText(q.value(3))};
}

} // namespace

// AUTOINCREMENT keeps the id of a deleted user from being given to a new one. Adding Anna after
// anna fails as DuplicateKey, and a name of 11 characters breaks the length CHECK and fails as
// Failed.
QStringList LocalUserTable::schema()
{
    // Names are unique without regard to ASCII letter case, as Jet compared text.
    return {
        QStringLiteral("CREATE TABLE table_user ("
                       " userid INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " username TEXT NOT NULL COLLATE NOCASE UNIQUE CHECK (length(username) BETWEEN 1 AND 10),"
                       " password TEXT NOT NULL CHECK (password <> ''),"
                       " userright INTEGER NOT NULL DEFAULT 0 CHECK (userright BETWEEN 0 AND 3),"
                       " remark TEXT)")};
}

bool LocalUserTable::seedAdministrator(const QString& initialPassword, bool* seeded)
{
    bool inserted = false;
    const bool ok = m_db.transaction([&] {
        QSqlQuery q(m_db.db());
        if (!m_db.exec(q, QStringLiteral("SELECT COUNT(*) FROM table_user")))
            return false;
        // One user of any name or right is enough to skip the seeding; the call then succeeds with
        // seeded false.
        if (q.next() && q.value(0).toInt() > 0)
            return true;
        // Ends the count's read before the same transaction writes and commits.
        q.finish();
        const QString hash = platform::hashPassword(initialPassword);
        if (hash.isEmpty())
            return m_db.fail(LocalStoreError::Failed, QStringLiteral("the password could not be hashed"));
        inserted = m_db.exec(QStringLiteral("INSERT INTO table_user (userid, username, password,"
                                            " userright, remark) VALUES (1, ?, ?, 2, ?)"),
                             {QStringLiteral("admin"), hash, text(QString())});
        return inserted;
    });
    // inserted is set before the commit, so it counts only together with ok, which is false when
    // the commit fails.
    if (seeded)
        *seeded = ok && inserted;
    return ok;
}

std::optional<LocalUser> LocalUserTable::verifyLogin(const QString& username, const QString& password)
{
    if (!m_db.ready())
        return std::nullopt;
    QSqlQuery q(m_db.db());
    if (!m_db.exec(q,
                   QStringLiteral("SELECT %1, password FROM table_user WHERE username = ?"
                                  " ORDER BY userid")
                       .arg(QLatin1String(kUserColumns)),
                   {username}))
        return std::nullopt;
    while (q.next()) {
        // kUserColumns fills columns 0 to 3, so the password selected after it is column 4; a
        // column added to that list moves it.
        const QString stored = q.value(4).toString();
        const bool hashed = platform::isPasswordHash(stored);
        const bool match = hashed ? platform::verifyPassword(stored, password) : stored == password;
        if (!match)
            continue;
        const LocalUser user = readUser(q);
        // The row is already copied into user, so the read can end here and is not left open
        // during the update that may follow.
        q.finish();
        if (!hashed)
            rehashClearPassword(user.userid, password);
        return user;
    }
    return std::nullopt;
}

// A password an earlier installation wrote in clear is stored protected once
// it has matched. Failing to do so must not refuse the login.
void LocalUserTable::rehashClearPassword(int userid, const QString& password)
{
    const QString hash = platform::hashPassword(password);
    if (!hash.isEmpty()) {
        m_db.transaction([&] {
            return m_db.exec(QStringLiteral("UPDATE table_user SET password = ? WHERE userid = ?"),
                             {hash, userid});
        });
    }
    // Drops what a failed update recorded, or the caller would find an error beside a successful
    // login.
    m_db.clearError();
}

QList<LocalUser> LocalUserTable::all()
{
    return m_db.selectRows(
        QStringLiteral("SELECT %1 FROM table_user ORDER BY userid").arg(QLatin1String(kUserColumns)), {},
        readUser);
}

std::optional<LocalUser> LocalUserTable::find(int userid)
{
    return m_db.selectFirst(
        QStringLiteral("SELECT %1 FROM table_user WHERE userid = ?").arg(QLatin1String(kUserColumns)), {userid},
        readUser);
}

int LocalUserTable::add(const QString& username, const QString& password, int userright, const QString& remark)
{
    int id = 0;
    m_db.transaction([&] {
        if (password.isEmpty())
            return m_db.fail(LocalStoreError::Failed, QStringLiteral("empty password"));
        QSqlQuery q(m_db.db());
        // Should hashing fail and give an empty hash, the password column's constraints refuse the
        // row, so no user is stored without a password.
        if (!m_db.exec(q,
                       QStringLiteral("INSERT INTO table_user (username, password, userright,"
                                      " remark) VALUES (?, ?, ?, ?)"),
                       {username, platform::hashPassword(password), userright, text(remark)}))
            return false;
        id = q.lastInsertId().toInt();
        return true;
    });
    // id is set before the commit, so the recorded error decides: a failed commit returns 0
    // although a row id had been read.
    return m_db.error() == LocalStoreError::None ? id : 0;
}

bool LocalUserTable::update(const LocalUser& user, const QString& newPassword)
{
    return m_db.transaction([&] {
        QSqlQuery q(m_db.db());
        if (!m_db.exec(q,
                       QStringLiteral("UPDATE table_user SET username = ?, userright = ?,"
                                      " remark = ? WHERE userid = ?"),
                       {user.username, user.userright, text(user.remark), user.userid}))
            return false;
        // SQLite counts matched rows even when their values stay the same, so 0 here means that
        // the userid does not exist.
        if (q.numRowsAffected() != 1)
            return m_db.fail(LocalStoreError::Failed, QStringLiteral("no such user"));
        // A null newPassword keeps the old password. An empty one that is not null is refused,
        // which also rolls back the name, right and remark written above.
        if (newPassword.isNull())
            return true;
        if (newPassword.isEmpty())
            return m_db.fail(LocalStoreError::Failed, QStringLiteral("empty password"));
        return m_db.exec(QStringLiteral("UPDATE table_user SET password = ? WHERE userid = ?"),
                         {platform::hashPassword(newPassword), user.userid});
    });
}

bool LocalUserTable::remove(int userid)
{
    // An unknown userid deletes nothing and still returns true, unlike in update.
    return m_db.transaction(
        [&] { return m_db.exec(QStringLiteral("DELETE FROM table_user WHERE userid = ?"), {userid}); });
}

} // namespace shell
