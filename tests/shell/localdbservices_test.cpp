// Shared services that work on the local database: the statistics row and the
// reopening of the database after a missing table.

#include "support/ShellTestEnvironment.h"

#include "shell/ErrorMessages.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/Statistics.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

// A statistics row in the program's store for the program's user, its messages to env's sink.
bool addProgramStatistic(ShellTestEnvironment& env, const QString& controlNumber, const QString& status,
                         const QString& server)
{
    // The login is read from shellState at each call, so a test changes the recorded user by
    // setting loginuser between two calls.
    return addStatistic(programLocalStore(), shellState().login, env.messages(), controlNumber, status, server);
}

// Opens the program's own store before each test. The tests reach it through shellState().localDb,
// the same store the services under test use.
class LocalDbServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.openProgramLocalStore());
        shellState().folders.databaseFolder = env.userDataFolder();
    }

    QList<QStringList> statRows()
    {
        // The query runs on the store's own connection, so the store must be open when this is
        // called.
        QSqlQuery q(shellState().localDb->database());
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. After a failed query next() gives false and the list comes back empty.
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT cur_date, cur_time, user, server, controlnum, status FROM table_stat")));
        QList<QStringList> rows;
        while (q.next()) {
            QStringList row;
            // The tests index these columns by position: 0 date, 1 time, 2 user, 3 server, 4
            // control number, 5 status.
            for (int i = 0; i < 6; ++i)
                row << q.value(i).toString();
            rows << row;
        }
        return rows;
    }

    ShellTestEnvironment env;
};

} // namespace

TEST_F(LocalDbServices, AddStatisticWritesOneRowWithTheCurrentUser)
{
    // Added before loginuser is set, so this row must carry an empty user.
    EXPECT_TRUE(
        addProgramStatistic(env, QStringLiteral("CAL001"), QStringLiteral("down"), QStringLiteral("host db")));
    shellState().login.loginuser = QStringLiteral("editor");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_TRUE(
        addProgramStatistic(env, QStringLiteral("CAL002"), QStringLiteral("up_success"), QStringLiteral("u")));
    const QList<QStringList> rows = statRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][2], QString()); // nobody logged in
    EXPECT_EQ(rows[0][3], QStringLiteral("host db"));
    EXPECT_EQ(rows[0][4], QStringLiteral("CAL001"));
    EXPECT_EQ(rows[0][5], QStringLiteral("down"));
    EXPECT_EQ(rows[1][2], QStringLiteral("editor"));
    EXPECT_EQ(rows[1][0], today);
    // Hours below ten need their leading zero: 09:05:00 matches, 9:05:00 does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$")).match(rows[1][1]).hasMatch());
    EXPECT_TRUE(env.messages().shown.isEmpty());
}

TEST_F(LocalDbServices, AddStatisticReportsADatabaseError)
{
    QSqlQuery q(shellState().localDb->database());
    // Dropping the table behind the store's back leaves the connection open, so the failure comes
    // from the insert and not from a closed database.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE table_stat")));
    EXPECT_FALSE(addProgramStatistic(env, QStringLiteral("CAL001"), QStringLiteral("down"), QString()));
    // The missing table is reported, the database reopened, and the reopening's
    // own failure (the table is still missing) reported as well.
    ASSERT_EQ(env.messages().shown.size(), 2);
    EXPECT_EQ(env.messages().shown[0].text, QStringLiteral("数据库有误，没找到表"));
    EXPECT_FALSE(env.messages().shown[1].text.isEmpty());
}

TEST_F(LocalDbServices, MissingTableReopensTheSameFile)
{
    // The address is kept to show that the reopening works on the same LocalStore object.
    // Replacing it would leave pointers taken earlier dangling.
    LocalStore* before = shellState().localDb.get();
    showError(env.messages(), programLocalStore(), ErrTableMissing, QString());
    // One message is expected here, against two in the test above: the table does exist, so the
    // reopening succeeds and adds no message of its own.
    EXPECT_EQ(env.messages().texts(), QStringList{QStringLiteral("数据库有误，没找到表")});
    EXPECT_EQ(shellState().localDb.get(), before);
    EXPECT_TRUE(shellState().localDb->isOpen());
    // Both paths are cleaned first, so a trailing slash or a doubled separator does not count as a
    // difference.
    EXPECT_EQ(QDir::cleanPath(shellState().localDb->folder()), QDir::cleanPath(env.userDataFolder()));
}

TEST_F(LocalDbServices, WithoutADatabaseAddStatisticReportsIt)
{
    shellState().localDb->close();
    // A closed store gives a different message from a missing table, and just that one.
    EXPECT_FALSE(addProgramStatistic(env, QStringLiteral("CAL001"), QStringLiteral("down"), QString()));
    EXPECT_EQ(env.messages().texts(), QStringList{QStringLiteral("数据库路径有误，请重新选择")});
}
