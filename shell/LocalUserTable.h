#pragma once
// table_user of the local store: the local users, their rights and their
// passwords, which are kept as salted hashes and never leave the table. Runs
// its statements on the store's connection and reports failures through it.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

class LocalStoreConnection;

// A row of table_user. The password never leaves the store.
struct LocalUser
{
    int userid = 0;
    QString username;
    int userright = 0;
    QString remark; // null for the seeded administrator
};

class LocalUserTable
{
public:
    static constexpr const char* kTableName = "table_user";
    // The statements that create the table in a new store.
    static QStringList schema();

    explicit LocalUserTable(LocalStoreConnection& connection) : m_db(connection) {}

    // Inserts userid 1 "admin" with right 2 when the table is empty; the
    // password is stored as a salted hash. *seeded tells whether it did.
    bool seedAdministrator(const QString& initialPassword, bool* seeded = nullptr);
    // The first user whose name and password match, or none (also on an error:
    // see the store's lastError). A password found in clear matches by
    // comparison and is re-stored as a hash.
    std::optional<LocalUser> verifyLogin(const QString& username, const QString& password);
    QList<LocalUser> all();
    std::optional<LocalUser> find(int userid);
    // Returns the new userid, 0 on failure. The password is stored hashed.
    int add(const QString& username, const QString& password, int userright, const QString& remark = QString());
    // Changes name, right and remark; a non-null newPassword replaces the password.
    bool update(const LocalUser& user, const QString& newPassword = QString());
    bool remove(int userid);

private:
    void rehashClearPassword(int userid, const QString& password);

    LocalStoreConnection& m_db;
};

} // namespace shell
