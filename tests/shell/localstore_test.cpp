// The local store: schema and value sets, opening and its failures, start-up
// housekeeping, users and passwords, and that values never become statements.

#include "platform/core/PasswordHash.h"
#include "shell/LocalStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

#include <QDate>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shell;

namespace {

// The quote and bracket would close a literal inside a VALUES list, the semicolon would start a
// second statement, and the dashes would comment out the rest. Pasted into SQL text it would drop
// the user table; bound as a value it is plain text.
const QString kHostile = QStringLiteral("x'); DROP TABLE table_user;--");

// Gives each test a newly created store, already open, in a temporary folder of its own. The
// helpers go around the store's own methods with raw SQL on its connection, so that a test can
// check or disturb what lies in the tables.
class LocalStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Starts as an error, so finding None afterwards proves that createDatabase sets it on
        // success as well.
        LocalStoreError error = LocalStoreError::Failed;
        // Creating comes before opening because open does not create a missing file.
        ASSERT_TRUE(LocalStore::createDatabase(file(), &error));
        EXPECT_EQ(error, LocalStoreError::None);
        ASSERT_TRUE(store.open(m_dir.path())) << store.lastErrorText().toStdString();
    }

    QString file() const { return QDir(m_dir.path()).filePath(LocalStore::kFileName); }

    // Runs a statement on the store's connection, as another subsystem would.
    bool run(const QString& sql, const QVariantList& values = {})
    {
        // False can mean that the statement did not compile, for example because of a missing
        // table, or that a constraint refused the values. The values are bound in the order of the
        // question marks.
        QSqlQuery q(store.database());
        if (!q.prepare(sql))
            return false;
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec();
    }

    int count(const QString& table)
    {
        QSqlQuery q(store.database());
        // A table name cannot be bound as a value, so it is joined to the text. The result -1
        // keeps a failed query apart from an empty table, which gives 0.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
            return -1;
        return q.value(0).toInt();
    }

    QString storedPassword(int userid)
    {
        // Reads the column as it is stored, without the user methods, so a test can tell a hash
        // from clear text. A missing user gives a null string.
        QSqlQuery q(store.database());
        q.prepare(QStringLiteral("SELECT password FROM table_user WHERE userid = ?"));
        q.addBindValue(userid);
        if (!q.exec() || !q.next())
            return QString();
        return q.value(0).toString();
    }

    // Declared before store, so it is destroyed after it: the store is gone before the folder and
    // its file are deleted.
    QTemporaryDir m_dir;
    // Qt keeps connection names for the whole process, so every test group in this program opens
    // its store under a different name.
    LocalStore store{QStringLiteral("localstore-test")};
};

TEST_F(LocalStoreTest, CreatesTheFiveTablesWithTheirColumns)
{
    // Names are compared with their order and letter case, so moving or renaming a column in the
    // schema must be repeated here.
    const QList<QPair<QString, QStringList>> tables = {
        {QStringLiteral("table_user"), {"userid", "username", "password", "userright", "remark"}},
        {QStringLiteral("table_marc"),
         {"recordid", "editid", "editmarc", "language", "marctype", "editstatus", "edittime", "Message",
          "CheckMarc", "checkid", "checkstatus", "checktime", "checklan"}},
        {QStringLiteral("table_stat"), {"cur_date", "cur_time", "user", "server", "controlnum", "status"}},
        {QStringLiteral("table_SHis"), {"stype", "sword", "dbname", "cdate", "ctime"}},
        {QStringLiteral("table_Notify"), {"NewsName", "URL", "NewsState"}},
    };
    for (const auto& [table, columns] : tables) {
        // For a table that does not exist Qt returns an empty record, so a missing table fails the
        // comparison of names.
        const QSqlRecord record = store.database().record(table);
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        EXPECT_EQ(names, columns) << table.toStdString();
        EXPECT_EQ(count(table), 0) << table.toStdString();
    }
    // Table names are matched without regard to letter case.
    EXPECT_EQ(count(QStringLiteral("TABLE_shis")), 0);
}

TEST_F(LocalStoreTest, CreateRefusesAnExistingFileAndAMissingFolder)
{
    // Starts at None so that the refusal must be seen to set it.
    LocalStoreError error = LocalStoreError::None;
    EXPECT_FALSE(LocalStore::createDatabase(file(), &error));
    EXPECT_NE(error, LocalStoreError::None);
    // The folder nope does not exist. createDatabase is expected to report that, not to make the
    // folder.
    EXPECT_FALSE(LocalStore::createDatabase(m_dir.filePath(QStringLiteral("nope/mervobm.mdb")), &error));
    EXPECT_EQ(error, LocalStoreError::BadPath);
    // Opening again reads the file from disk, which shows that the refused creation did not damage
    // it.
    store.close();
    EXPECT_TRUE(store.open(m_dir.path())) << "the existing file is left as it was";
}

// The cases run in order on one database, and accepted rows stay in it. Apart from the case of
// "OK", each refused row must differ from the earlier ones in its keys, or it would be refused for
// being a duplicate and prove nothing.
TEST_F(LocalStoreTest, ColumnsRefuseValuesOutsideTheirSets)
{
    struct Case
    {
        const char* sql;
        QVariantList values;
        // Whether the insert must succeed; run gives false when a constraint refuses it.
        bool accepted;
    };
    // A user right of 3 passes and 4 fails; a name of eleven characters is too long; "OK" fails
    // because "ok" is already there and names are compared without letter case. A language may be
    // a number such as 2052, but not 20x2. The record numbers 1 to 6 are all different, so a
    // refused record is refused for its values.
    const QList<Case> cases = {
        {"INSERT INTO table_user (username, password, userright) VALUES (?, ?, ?)", {"ok", "h", 3}, true},
        {"INSERT INTO table_user (username, password, userright) VALUES (?, ?, ?)", {"r4", "h", 4}, false},
        {"INSERT INTO table_user (username, password, userright) VALUES (?, ?, ?)", {"", "h", 1}, false},
        {"INSERT INTO table_user (username, password, userright) VALUES (?, ?, ?)",
         {"elevenchars", "h", 1},
         false},
        {"INSERT INTO table_user (username, password, userright) VALUES (?, ?, ?)", {"OK", "h", 1}, false},
        {"INSERT INTO table_user (username, password, userright) VALUES (?, ?, ?)", {"nopw", "", 1}, false},
        {"INSERT INTO table_marc (recordid, editstatus, language) VALUES (?, ?, ?)", {1, 3, "unicode"}, true},
        {"INSERT INTO table_marc (recordid, editstatus, language) VALUES (?, ?, ?)", {2, 4, "GBK"}, false},
        {"INSERT INTO table_marc (recordid, editstatus, language) VALUES (?, ?, ?)", {5, 2, "2052"}, true},
        {"INSERT INTO table_marc (recordid, editstatus, language) VALUES (?, ?, ?)", {6, 2, "20x2"}, false},
        {"INSERT INTO table_marc (recordid, checkstatus, checklan) VALUES (?, ?, ?)", {3, 2, "latin1"}, false},
        {"INSERT INTO table_marc (recordid, edittime) VALUES (?, ?)", {4, "2024-1-1"}, false},
        {"INSERT INTO table_stat (cur_date, cur_time, status) VALUES (?, ?, ?)",
         {"20240101", "23:59:59", "down"},
         true},
        {"INSERT INTO table_stat (cur_date, cur_time, status) VALUES (?, ?, ?)",
         {"20240101", "23:59:59", "up"},
         false},
        {"INSERT INTO table_stat (cur_date, cur_time, status) VALUES (?, ?, ?)",
         {"20240101", "9:00", "down"},
         false},
        {"INSERT INTO table_Notify (NewsName, URL, NewsState) VALUES (?, ?, ?)", {"n", "", 1}, true},
        {"INSERT INTO table_Notify (NewsName, URL, NewsState) VALUES (?, ?, ?)", {"n", "", 2}, false},
        {"INSERT INTO table_SHis (cdate, ctime) VALUES (?, ?)", {"20240101", "12:00:00"}, true},
        {"INSERT INTO table_SHis (cdate, ctime) VALUES (?, ?)", {"2024", "12:00:00"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(QString::fromLatin1(c.sql), c.values), c.accepted)
            << c.sql << " " << c.values.first().toString().toStdString();
}

// Returns the permission bits with setuid, setgid and sticky, the file type masked off. A failed
// stat gives 0, which cannot equal the expected 0600, so a missing file fails the test.
mode_t modeOf(const QString& path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The store holds the users' password hashes and the catalogue: whatever the
// umask, a new one is the user's alone, and one an earlier version left
// readable to others is narrowed when it is opened.
TEST(LocalStoreModes, TheStoreIsTheUsersAlone)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(LocalStore::kFileName);
    // Under a umask of 022 a file created with the usual 0666 would end up as 0644, so 0600 can
    // come only from createDatabase itself. umask returns the earlier value, which is put back
    // right after the call.
    const mode_t umask = ::umask(022);
    const bool created = LocalStore::createDatabase(file);
    ::umask(umask);
    // Checked after the umask is restored, because a failed ASSERT leaves the test at once and
    // would carry the changed umask into the tests that follow.
    ASSERT_TRUE(created);
    EXPECT_EQ(modeOf(file), mode_t(0600));

    // Stands for the store left readable to others: group may write and everyone may read until
    // open narrows it.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0664), 0);
    LocalStore store(QStringLiteral("localstore-modes"));
    ASSERT_TRUE(store.open(dir.path())) << store.lastErrorText().toStdString();
    EXPECT_EQ(modeOf(file), mode_t(0600));
    // Writing a row must not widen the mode again.
    EXPECT_TRUE(store.users().seedAdministrator(QStringLiteral("1")));
    EXPECT_EQ(modeOf(file), mode_t(0600));
}

// The steps build on each other in one folder: no folder, no file, an empty file, then foreign
// bytes. One store object goes through all of them, so a failed open must leave it fit for another
// try, with lastError showing the latest failure.
TEST(LocalStoreOpen, ReportsEachKindOfBadFile)
{
    QTemporaryDir dir;
    LocalStore store(QStringLiteral("localstore-open"));

    EXPECT_FALSE(store.open(dir.filePath(QStringLiteral("missing-folder"))));
    EXPECT_EQ(store.lastError(), LocalStoreError::BadPath);
    EXPECT_EQ(store.lastErrorNumber(), 3044);

    // The folder exists now but holds no file, which must be told apart from a wrong path.
    EXPECT_FALSE(store.open(dir.path()));
    EXPECT_EQ(store.lastError(), LocalStoreError::MissingFile);
    EXPECT_EQ(store.lastErrorNumber(), 3024);
    EXPECT_FALSE(QFile::exists(dir.filePath(LocalStore::kFileName))) << "opening never creates the file";

    QFile empty(dir.filePath(LocalStore::kFileName));
    // Opening for writing and closing again leaves a file of zero bytes. SQLite would accept that
    // as a new, empty database, so open has to recognise it by itself.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_FALSE(store.open(dir.path()));
    EXPECT_EQ(store.lastError(), LocalStoreError::MissingFile) << "a file without tables was never created";
    EXPECT_EQ(store.lastErrorNumber(), 3024);

    QFile garbage(dir.filePath(LocalStore::kFileName));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The length 48 is given because the text holds zero bytes, at the first of which a plain
    // string constructor would stop. A hundred copies make 4800 bytes, well over the 100 bytes of
    // an SQLite header.
    garbage.write(QByteArray("Standard Jet DB\0\0\0 this is no SQLite file at all", 48).repeated(100));
    garbage.close();
    EXPECT_FALSE(store.open(dir.path()));
    EXPECT_EQ(store.lastError(), LocalStoreError::NotADatabase);
    EXPECT_EQ(store.lastErrorNumber(), 3028);
    // A file that turns out not to be a database must not leave the store half open.
    EXPECT_FALSE(store.isOpen());
}

// Changes the file through a connection of its own, as a repair tool would.
void runBeside(const QString& file, const QString& sql)
{
    {
        // The handle and the query live in an inner block because removeDatabase may be called
        // only once no object uses the connection any more. The name differs from those of the
        // stores, so their connections are not disturbed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
}

// What may stand where the store belongs, and whether a first start may
// create the store over it: only when nothing would be lost.
TEST(LocalStoreCreate, ReplacesOnlyAFileWithoutTables)
{
    // What is put at the store's path before isCreated and createDatabase are asked about it.
    enum class Content { Nothing, ZeroLength, NoTables, NotADatabase, StoreWithoutATable, Folder };
    struct Case
    {
        const char* name;
        Content content;
        // The expected answer of isCreated, which is asked before createDatabase may change the
        // file.
        bool created;
        // Whether createDatabase must succeed over that content.
        bool creatable;
    };
    // The two flags are not opposites: a folder of that name is no created store, yet nothing can
    // be created there either. A foreign file counts as created, which keeps a first start from
    // writing over it.
    const Case cases[] = {
        {"no file", Content::Nothing, false, true},
        {"zero-length file", Content::ZeroLength, false, true},
        {"database without tables", Content::NoTables, false, true},
        {"file of another program", Content::NotADatabase, true, false},
        {"store that lost a table", Content::StoreWithoutATable, true, false},
        {"folder of that name", Content::Folder, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(LocalStore::kFileName);
        const QByteArray foreign("Standard Jet DB, not ours");
        switch (c.content) {
        case Content::Nothing: break;
        case Content::ZeroLength: QFile(file).open(QIODevice::WriteOnly); break;
        // Setting user_version makes SQLite write its header, so the file is a real database with
        // bytes in it but no table.
        case Content::NoTables: runBeside(file, QStringLiteral("PRAGMA user_version = 7")); break;
        case Content::NotADatabase: {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(foreign);
            break;
        }
        case Content::StoreWithoutATable:
            ASSERT_TRUE(LocalStore::createDatabase(file));
            // Four of the five tables remain, and with them whatever the user had stored, so this
            // must not pass for an empty file.
            runBeside(file, QStringLiteral("DROP TABLE table_stat"));
            break;
        // A folder at the file's own path, which no open for writing can get past.
        case Content::Folder: ASSERT_TRUE(QDir(dir.path()).mkdir(LocalStore::kFileName)); break;
        }
        EXPECT_EQ(LocalStore::isCreated(file), c.created);
        LocalStoreError error = LocalStoreError::None;
        EXPECT_EQ(LocalStore::createDatabase(file, &error), c.creatable);
        LocalStore store(QStringLiteral("localstore-create"));
        if (c.creatable) {
            // Creation is proved by opening the result, since open checks that the tables are
            // there.
            EXPECT_TRUE(store.open(dir.path())) << store.lastErrorText().toStdString();
            // Hidden files are listed as well, so a temporary or journal file beside the store
            // would be noticed.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{LocalStore::kFileName})
                << "no scratch file is left";
        } else if (c.content == Content::NotADatabase) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), foreign) << "left as it was";
        } else if (c.content == Content::StoreWithoutATable) {
            // The table is still missing after createDatabase was refused; had the store been
            // replaced, this open would succeed.
            EXPECT_FALSE(store.open(dir.path()));
            EXPECT_EQ(store.lastError(), LocalStoreError::MissingTable) << "not replaced";
        }
    }
}

TEST(LocalStoreOpen, AMissingTableIsReportedAndReopenFindsItRestored)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(LocalStore::kFileName);
    // The table is renamed, not dropped, so that it can be brought back later as a repair would do
    // it. The wrapper stops the test when runBeside fails, since an ASSERT inside a helper ends
    // only the helper.
    ASSERT_TRUE(LocalStore::createDatabase(file));
    ASSERT_NO_FATAL_FAILURE(
        runBeside(file, QStringLiteral("ALTER TABLE table_Notify RENAME TO table_Notify_away")));

    LocalStore store(QStringLiteral("localstore-missing"));
    EXPECT_FALSE(store.open(dir.path()));
    EXPECT_EQ(store.lastError(), LocalStoreError::MissingTable);
    EXPECT_EQ(store.lastErrorNumber(), 3078);

    ASSERT_NO_FATAL_FAILURE(
        runBeside(file, QStringLiteral("ALTER TABLE table_Notify_away RENAME TO table_Notify")));
    // reopen takes no path, so the store must remember the folder even from an open that failed.
    EXPECT_TRUE(store.reopen());
    EXPECT_TRUE(store.isOpen());
}

TEST_F(LocalStoreTest, ASecondStoreCannotTakeTheConnectionName)
{
    {
        // Takes the name of the connection that is already in use. The file itself is in order, so
        // the name alone is the reason for the refusal.
        LocalStore other(store.connectionName());
        EXPECT_FALSE(other.open(m_dir.path()));
        EXPECT_FALSE(other.isOpen());
    }
    // The second store has been destroyed at the end of the block. Its clean-up must not remove a
    // connection it did not open, or this insert would fail.
    EXPECT_TRUE(
        store.statistics().add(QStringLiteral("1"), QStringLiteral("down"), QStringLiteral("s"), QString()))
        << "the first store still has its connection";
}

TEST_F(LocalStoreTest, AStatementOnADroppedTableGivesMissingTable)
{
    // Dropped through the store's own connection after open has checked the tables, so the loss is
    // first met by the next statement.
    ASSERT_TRUE(run(QStringLiteral("DROP TABLE table_stat")));
    EXPECT_FALSE(
        store.statistics().add(QStringLiteral("1"), QStringLiteral("down"), QStringLiteral("s"), QString()));
    EXPECT_EQ(store.lastError(), LocalStoreError::MissingTable);
    EXPECT_TRUE(store.isOpen()) << "the connection stays for showError to reopen";
    // Reopening checks the tables again and finds the same one missing, so it fails with the same
    // error.
    EXPECT_FALSE(store.reopen());
    EXPECT_EQ(store.lastError(), LocalStoreError::MissingTable);
}

TEST_F(LocalStoreTest, TrimKeepsTheNewestThirtyByDateThenTime)
{
    // Two rows share each day, from the 10th on: rows 0 and 1 get the 10th, rows 4 and 5 the 12th,
    // row 34 the 27th.
    for (int i = 0; i < 35; ++i) {
        // Dates and times interleave so that only date-then-time ordering is right.
        const QString date = QStringLiteral("202401%1").arg(10 + i / 2, 2, 10, QLatin1Char('0'));
        // Even rows get 23:00 and odd rows 01:00, so within a day the row inserted first is the
        // newer one.
        const QString time = QStringLiteral("%1:00:00").arg(i % 2 ? 1 : 23, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(run(QStringLiteral("INSERT INTO table_SHis (stype, sword, dbname, cdate, ctime)"
                                       " VALUES (?, ?, ?, ?, ?)"),
                        {QStringLiteral("ISBN"), QString::number(i), QStringLiteral("db"), date, time}));
    }
    // Without an argument 30 rows are kept, so 5 of the 35 must go: both of the 10th, both of the
    // 11th, and the earlier one of the 12th. Trimming by order of insertion would wrongly drop row
    // 4 and keep row 5.
    ASSERT_TRUE(store.searchHistory().trim());
    const QList<SearchHistoryRow> rows = store.searchHistory().rows();
    ASSERT_EQ(rows.size(), 30);
    QStringList kept;
    for (const SearchHistoryRow& r : rows)
        kept << r.sword;
    // On the 12th, row 4 (23:00) is newer than row 5 (01:00).
    for (const char* gone : {"0", "1", "2", "3", "5"})
        EXPECT_FALSE(kept.contains(QLatin1String(gone))) << gone;
    EXPECT_TRUE(kept.contains(QStringLiteral("4")));
    // rows() gives the newest search first, here the 27th at 23:00.
    EXPECT_EQ(rows.first().sword, QStringLiteral("34"));

    // The table holds exactly the limit now, the edge at which trim must remove nothing.
    ASSERT_TRUE(store.searchHistory().trim(30));
    EXPECT_EQ(count(QStringLiteral("table_SHis")), 30) << "30 rows or fewer stay as they are";
}

TEST_F(LocalStoreTest, SeedsTheAdministratorOnceWithAHashedPassword)
{
    bool seeded = false;
    ASSERT_TRUE(store.users().seedAdministrator(QStringLiteral("1"), &seeded));
    EXPECT_TRUE(seeded);
    // The first user in an empty table is expected to get the number 1.
    const auto admin = store.users().find(1);
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->username, QStringLiteral("admin"));
    EXPECT_EQ(admin->userright, 2);
    // No remark was given, and it must come back as null, not as an empty string.
    EXPECT_TRUE(admin->remark.isNull());
    EXPECT_TRUE(platform::isPasswordHash(storedPassword(1)));
    EXPECT_NE(storedPassword(1), QStringLiteral("1"));

    // A second call succeeds without doing anything: seeded turns false, and the login at the end
    // shows that the first password still holds.
    ASSERT_TRUE(store.users().seedAdministrator(QStringLiteral("other"), &seeded));
    EXPECT_FALSE(seeded);
    EXPECT_EQ(count(QStringLiteral("table_user")), 1);
    EXPECT_TRUE(store.users().verifyLogin(QStringLiteral("admin"), QStringLiteral("1")));
}

TEST_F(LocalStoreTest, DoesNotSeedATableThatHasUsers)
{
    // add returns the number of the new user, and 0 when it fails.
    ASSERT_NE(store.users().add(QStringLiteral("li"), QStringLiteral("pw"), 1), 0);
    // Starts true so that the test sees seedAdministrator set it to false. Any user at all
    // prevents the seeding, even one who is no administrator.
    bool seeded = true;
    ASSERT_TRUE(store.users().seedAdministrator(QStringLiteral("1"), &seeded));
    EXPECT_FALSE(seeded);
    EXPECT_EQ(store.users().all().size(), 1);
}

TEST_F(LocalStoreTest, LoginChecksTheHashAndRehashesAClearPassword)
{
    const int id = store.users().add(QStringLiteral("wang"), QStringLiteral("secret"), 1, QStringLiteral("备注"));
    ASSERT_NE(id, 0);
    const auto ok = store.users().verifyLogin(QStringLiteral("wang"), QStringLiteral("secret"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->userid, id);
    EXPECT_EQ(ok->userright, 1);
    // Passwords differ by letter case, although user names do not.
    EXPECT_FALSE(store.users().verifyLogin(QStringLiteral("wang"), QStringLiteral("Secret")));
    // The caller gets no user in both situations, so lastError is what separates a refused login
    // from a failing database.
    EXPECT_EQ(store.lastError(), LocalStoreError::None) << "a wrong password is no error";
    EXPECT_FALSE(store.users().verifyLogin(QStringLiteral("nobody"), QStringLiteral("secret")));

    // A row from an older installation with the password in clear.
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO table_user (username, password, userright) VALUES (?, ?, ?)"),
                    {QStringLiteral("old"), QStringLiteral("plain"), 2}));
    // This login both accepts the clear password and replaces it in the row with its hash.
    const auto old = store.users().verifyLogin(QStringLiteral("old"), QStringLiteral("plain"));
    ASSERT_TRUE(old);
    EXPECT_TRUE(platform::isPasswordHash(storedPassword(old->userid)));
    EXPECT_TRUE(store.users().verifyLogin(QStringLiteral("old"), QStringLiteral("plain"))) << "and again, hashed";
    // Were a stored hash compared as if it were clear text, anyone who could read the table could
    // log in with what it holds.
    EXPECT_FALSE(store.users().verifyLogin(QStringLiteral("old"), storedPassword(old->userid)))
        << "the stored hash itself is no password";
}

TEST_F(LocalStoreTest, UserAdministration)
{
    const int id = store.users().add(QStringLiteral("zhao"), QStringLiteral("a"), 1);
    ASSERT_NE(id, 0);
    // A name already taken gives 0, and the reason is found in lastError.
    EXPECT_EQ(store.users().add(QStringLiteral("zhao"), QStringLiteral("b"), 1), 0);
    EXPECT_EQ(store.lastError(), LocalStoreError::DuplicateKey);
    EXPECT_EQ(store.lastErrorNumber(), 3022);

    // Name, right, remark and password change together; the logins below show that the new
    // password works and the old one no longer does.
    ASSERT_TRUE(
        store.users().update({id, QStringLiteral("zhao2"), 2, QStringLiteral("r")}, QStringLiteral("new")));
    EXPECT_TRUE(store.users().verifyLogin(QStringLiteral("zhao2"), QStringLiteral("new")));
    EXPECT_FALSE(store.users().verifyLogin(QStringLiteral("zhao2"), QStringLiteral("a")));
    // Without a second argument the stored hash must be left alone, not replaced by the hash of an
    // empty password.
    ASSERT_TRUE(store.users().update({id, QStringLiteral("zhao3"), 2, QString()}));
    EXPECT_TRUE(store.users().verifyLogin(QStringLiteral("zhao3"), QStringLiteral("new"))) << "password kept";

    MarcRow row;
    // The editor is somebody else, so the user can be found only through checkid, which holds the
    // number as text.
    row.editid = QStringLiteral("99");
    row.checkid = QString::number(id);
    ASSERT_NE(store.records().insert(row), 0);
    EXPECT_TRUE(store.records().hasRowsOfUser(id)) << "a checkid counts as well";
    EXPECT_FALSE(store.records().hasRowsOfUser(42));
    // The record still names this user as its checker, and remove succeeds all the same. A caller
    // who wants to keep users with records has to ask hasRowsOfUser first.
    ASSERT_TRUE(store.users().remove(id));
    EXPECT_FALSE(store.users().find(id));
}

TEST_F(LocalStoreTest, HostileTextStaysData)
{
    // The name is cut to 10 characters, the longest the column takes. That leaves the quote, the
    // bracket, the semicolon and the word DROP in it.
    const int id = store.users().add(kHostile.left(10), kHostile, 1, kHostile);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(store.users().verifyLogin(kHostile.left(10), kHostile));
    // Joined into the WHERE clause, this text would make the condition true for any row and log in
    // without a password.
    EXPECT_FALSE(store.users().verifyLogin(QStringLiteral("' OR '1'='1"), QStringLiteral("' OR '1'='1")));
    EXPECT_EQ(store.users().find(id)->remark, kHostile);

    ASSERT_TRUE(store.searchHistory().record(
        {kHostile, kHostile, kHostile, QStringLiteral("20240101"), QStringLiteral("10:00:00")}));
    EXPECT_EQ(store.searchHistory().rows().first().sword, kHostile);
    // The status has to be one of the permitted values, or the column would refuse the row; the
    // hostile text goes into the other fields.
    ASSERT_TRUE(store.statistics().add(kHostile, QStringLiteral("down"), kHostile, kHostile));
    ASSERT_TRUE(store.notices().add({kHostile, kHostile, 0}));
    EXPECT_EQ(store.notices().count(kHostile, kHostile), 1);

    MarcSelection selection;
    selection.marctype = kHostile;
    // A date limit is free text for the selection, so it has to be bound like the record type.
    selection.fromDate = kHostile;
    EXPECT_EQ(store.records().count(selection), 0);
    // Matching no row is a success, and the hostile text must not turn the delete into a wider
    // one.
    EXPECT_TRUE(store.records().removeSelected(selection));

    // count would give -1 if the table had been dropped, and more or fewer than 1 if a statement
    // had slipped in.
    EXPECT_EQ(count(QStringLiteral("table_user")), 1);
    EXPECT_EQ(count(QStringLiteral("table_stat")), 1);
}

TEST_F(LocalStoreTest, RecordRowsKeepTheirBytesAndNumbering)
{
    // An empty table starts the numbering at 1.
    EXPECT_EQ(store.records().nextRecordId(), 1);
    MarcRow row;
    row.editid = QStringLiteral("1");
    // The explicit length carries the record past its zero byte, where a plain string constructor
    // would stop. The literal is split before the a because \x1fa would be read as one longer hex
    // escape. The bytes in between are not valid UTF-8, so treating the column as text would alter
    // them.
    row.editmarc = QByteArray("00026nam  2200025   4500\x1e\x1f"
                              "a\xd6\xd0\xce\xc4\x1e\x1d\x00 tail",
                              40);
    row.language = QStringLiteral("GBK");
    row.marctype = QStringLiteral("cnmarc");
    row.editstatus = 1;
    row.edittime = QStringLiteral("20240102");
    // The row has no number of its own, so insert chooses one and returns it. The same row goes in
    // twice and gets 1, then 2.
    EXPECT_EQ(store.records().insert(row), 1);
    EXPECT_EQ(store.records().insert(row), 2);

    const auto back = store.records().find(1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->editmarc, row.editmarc);
    EXPECT_EQ(back->language, QStringLiteral("GBK"));
    EXPECT_EQ(back->editstatus, 1);
    // Check fields that were not set must come back as unset, not as status 0 or empty text.
    EXPECT_FALSE(back->checkstatus);
    EXPECT_TRUE(back->checkid.isNull());
    EXPECT_TRUE(back->checkmarc.isEmpty());

    // Starts from the row as read, so recordid is filled in and update finds the row to change.
    MarcRow checked = *back;
    // Ends in a zero byte, which must survive an update as it does an insert.
    checked.checkmarc = QByteArray("\xff\xfe\x30\x00", 4);
    checked.checklan = QStringLiteral("unicode");
    checked.checkid = QStringLiteral("2");
    checked.checkstatus = 2;
    ASSERT_TRUE(store.records().update(checked));
    EXPECT_EQ(store.records().find(QStringLiteral("1"), 1)->checkmarc, checked.checkmarc);
    EXPECT_FALSE(store.records().find(QStringLiteral("2"), 1)) << "owner and number both decide";

    ASSERT_TRUE(store.records().remove(QStringLiteral("1"), 2));
    EXPECT_EQ(store.records().rows().size(), 1);
    // Row 2 was the highest and is gone, so its number is given out again: the next number follows
    // the highest one left.
    EXPECT_EQ(store.records().nextRecordId(), 2);
}

TEST_F(LocalStoreTest, ExportSelectionsTakeTheRightRows)
{
    // Adds one record for the selections below. With a null checkid the check fields stay unset,
    // as for a record nobody has checked.
    auto add = [&](const char* editid, int editstatus, const char* edittime, const char* marctype,
                   const char* checkid, const char* checktime) {
        MarcRow row;
        row.editid = QLatin1String(editid);
        row.editstatus = editstatus;
        row.edittime = QLatin1String(edittime);
        row.marctype = QLatin1String(marctype);
        // The two texts differ, so the result of select shows whether it took the edited or the
        // checked version.
        row.editmarc = QByteArray("edit-") + editid;
        row.language = QStringLiteral("GBK");
        if (checkid) {
            row.checkid = QLatin1String(checkid);
            row.checktime = QLatin1String(checktime);
            row.checkmarc = QByteArray("check-") + checkid;
            row.checklan = QStringLiteral("utf-8");
        }
        return store.records().insert(row);
    };
    add("1", 1, "20240101", "cnmarc", nullptr, nullptr);
    add("1", 3, "20240105", "cnmarc", nullptr, nullptr);
    add("1", 2, "20240105", "cnmarc", "7", "20240110");
    add("2", 1, "20240105", "usmarc", nullptr, nullptr);

    using State = MarcSelection::State;
    struct Case
    {
        // Given in the order all, state, user, record type, first day, last day; an empty string
        // sets no limit.
        MarcSelection selection;
        int rows;
    };
    // Being edited takes states 1 and 3, so user 1 has two such rows; limiting both days to
    // 20240105 leaves one, as the limits are inclusive. For finished rows the user is compared
    // with checkid and the day with checktime: user 7 from 20240110 finds the third row though it
    // was edited on the 5th, while its editor, user 1, finds none. User 2 has no cnmarc row.
    const QList<Case> cases = {
        {{true, State::All, std::nullopt, QString(), QString(), QString()}, 4},
        {{false, State::All, std::nullopt, QStringLiteral("cnmarc"), QString(), QString()}, 3},
        {{false, State::BeingEdited, 1, QStringLiteral("cnmarc"), QString(), QString()}, 2},
        {{false, State::BeingEdited, 1, QStringLiteral("cnmarc"), QStringLiteral("20240105"),
          QStringLiteral("20240105")},
         1},
        {{false, State::EditFinished, 7, QStringLiteral("cnmarc"), QStringLiteral("20240110"), QString()}, 1},
        {{false, State::EditFinished, 1, QStringLiteral("cnmarc"), QString(), QString()}, 0},
        {{false, State::All, 2, QStringLiteral("cnmarc"), QString(), QString()}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.records().count(c.selection), c.rows);

    // cases[4] is the finished selection of user 7; the indexes here and below depend on the order
    // of the list above. A checked row is exported with its checked text and that text's own
    // language.
    const auto checked = store.records().select(cases[4].selection);
    ASSERT_EQ(checked.size(), 1);
    EXPECT_EQ(checked.first().record, QByteArray("check-7"));
    EXPECT_EQ(checked.first().language, QStringLiteral("utf-8"));

    // Removes the two rows user 1 is still editing and leaves the finished one and the usmarc one.
    ASSERT_TRUE(store.records().removeSelected(cases[2].selection));
    EXPECT_EQ(store.records().rows().size(), 2);
}

// Rows saved from a search or imported from a file come without a date: they
// get the day they came in, which the export's "当天" then finds.
TEST_F(LocalStoreTest, AnUndatedRowIsDatedTheDayItComesIn)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // edittime is left unset, which is what makes the store fill in the day.
    MarcRow row;
    row.editid = QStringLiteral("1");
    row.editmarc = QByteArray("record");
    row.language = QStringLiteral("GBK");
    row.marctype = QStringLiteral("cnmarc");
    ASSERT_EQ(store.records().insert(row), 1);
    row.recordid = 2; // as a file import numbers its rows
    // An import goes through the inserter, a separate path from insert, so it has to fill in the
    // day by itself. The row passed in still has no date.
    ASSERT_TRUE(store.transaction([&] { return store.records().inserter().insert(row); }));
    for (qint64 id : {1, 2})
        EXPECT_EQ(store.records().find(id)->edittime, today) << id;
    // First and last day are the same, which selects exactly that one day.
    const MarcSelection saidToday{false, MarcSelection::State::All, 1, QStringLiteral("cnmarc"), today, today};
    EXPECT_EQ(store.records().count(saidToday), 2);
}

// An import's inserter stores a row exactly as a single insert does: null
// values as NULL, empty ones as empty, numbers as numbers; a refused row is
// reported as the single insert reports it.
TEST_F(LocalStoreTest, TheImportInserterStoresWhatASingleInsertStores)
{
    MarcRow row;
    row.editid = QStringLiteral("1");
    // Eight bytes with the closing zero byte counted, so a binding that stops at zero would lose
    // one.
    row.editmarc = QByteArray("record\x1e\x00", 8);
    row.language = QStringLiteral("utf-8");
    row.marctype = QStringLiteral("cnmarc");
    row.editstatus = 2;
    row.edittime = QStringLiteral("20240131");
    // Empty but not null, and so is checkmarc below; checklan is null and checktime is never set.
    // Mixing them up would show in the comparison of types.
    row.message = QStringLiteral("");
    row.checkmarc = QByteArray("");
    row.checkid = QStringLiteral("校对员");
    row.checklan = QString();
    row.recordid = 1;
    ASSERT_EQ(store.records().insert(row), 1);
    // The number is the one thing changed between the two inserts, so it is left out of the
    // compared columns.
    row.recordid = 2;
    ASSERT_TRUE(store.transaction([&] { return store.records().inserter().insert(row); }));
    QSqlQuery q(store.database());
    const QString columns = QStringLiteral("editid, editmarc, language, marctype, editstatus, edittime,"
                                           " Message, CheckMarc, checkid, checkstatus, checktime, checklan");
    QStringList typed;
    // Each value is read next to its SQLite storage type. The values alone could hide a
    // difference, since a NULL and an empty text, or 2 and "2", may compare equal once converted.
    for (const QString& c : columns.split(QStringLiteral(", ")))
        typed << QStringLiteral("typeof(%1)").arg(c) << c;
    // The order puts the single insert first and the inserter's row second.
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT %1 FROM table_marc ORDER BY recordid").arg(typed.join(QLatin1Char(',')))));
    ASSERT_TRUE(q.next());
    QVariantList single;
    for (int i = 0; i < typed.size(); ++i)
        single << q.value(i);
    ASSERT_TRUE(q.next());
    for (int i = 0; i < typed.size(); ++i)
        EXPECT_EQ(q.value(i), single[i]) << typed[i].toStdString();
    // Ends the read before the next transaction, so that the open query cannot stand in its way.
    q.finish();

    // The row still carries number 2, which is taken. The lambda's false makes the whole
    // transaction fail, while the error set by the inserter stays readable.
    EXPECT_FALSE(store.transaction([&] { return store.records().inserter().insert(row); }));
    EXPECT_EQ(store.lastError(), LocalStoreError::DuplicateKey);
    EXPECT_EQ(store.records().rows().size(), 2);
}

TEST_F(LocalStoreTest, StatisticsRowsAndSums)
{
    // The null user must be stored as an empty text, as the query below checks.
    ASSERT_TRUE(
        store.statistics().add(QStringLiteral("c1"), QStringLiteral("down"), QStringLiteral("srv/db"), QString()));
    ASSERT_TRUE(
        store.statistics().add(QStringLiteral("c2"), QStringLiteral("down"), QStringLiteral("srv/db"), QString()));
    ASSERT_TRUE(store.statistics().add(QStringLiteral("c3"), QStringLiteral("up_success"),
                                       QStringLiteral("srv/db"), QStringLiteral("li")));
    QSqlQuery q(store.database());
    // user is quoted because it is a keyword in many SQL dialects. Just the first row is read.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT cur_date, cur_time, \"user\" FROM table_stat")) && q.next());
    EXPECT_TRUE(q.value(0).toString().contains(QRegularExpression(QStringLiteral("^\\d{8}$"))));
    EXPECT_TRUE(q.value(1).toString().contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))));
    EXPECT_EQ(q.value(2).toString(), QString()) << "nobody logged in: empty, not null";
    EXPECT_FALSE(q.value(2).isNull());
    q.finish();

    // Both down rows share server and user, so they are added up into one entry with a count of 2.
    const auto downs = store.statistics().sums(QStringLiteral("down"));
    ASSERT_EQ(downs.size(), 1);
    EXPECT_EQ(downs.first().count, 2);
    EXPECT_EQ(store.statistics().sums(QStringLiteral("up_success")).first().user, QStringLiteral("li"));
    // A status outside the column's set is refused, not stored under a name that no sum would ask
    // for.
    EXPECT_FALSE(store.statistics().add(QStringLiteral("c"), QStringLiteral("sideways"), QString(), QString()));
}

TEST_F(LocalStoreTest, AFailingChangeLeavesNothingHalfDone)
{
    // record replaces an earlier row of the same search by deleting it and inserting the new one,
    // which is why the two steps have to stand or fall together.
    ASSERT_TRUE(store.searchHistory().record({QStringLiteral("ISBN"), QStringLiteral("7-5"), QStringLiteral("db"),
                                              QStringLiteral("20240101"), QStringLiteral("10:00:00")}));
    // The delete of the earlier row would succeed, the insert fails on its date.
    EXPECT_FALSE(store.searchHistory().record({QStringLiteral("ISBN"), QStringLiteral("7-5"), QStringLiteral("db"),
                                               QStringLiteral("bad date"), QStringLiteral("10:00:00")}));
    // The earlier row is back with its old date, so the delete was undone along with the failed
    // insert.
    const auto rows = store.searchHistory().rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().cdate, QStringLiteral("20240101"));

    // The same search with a valid date replaces the row, which shows that the failure left the
    // store usable.
    ASSERT_TRUE(store.searchHistory().record({QStringLiteral("ISBN"), QStringLiteral("7-5"), QStringLiteral("db"),
                                              QStringLiteral("20240202"), QStringLiteral("11:00:00")}));
    EXPECT_EQ(store.searchHistory().rows().size(), 1) << "one row per search, with its latest date";
}

TEST_F(LocalStoreTest, ATransactionAcrossTablesIsAllOrNothing)
{
    MarcRow row;
    row.editid = QStringLiteral("1");
    row.marctype = QStringLiteral("cnmarc");
    // Saves a record and its statistic as one download. The record goes in first; if its insert
    // gives 0, the statistic is not tried. A false result from the inner lambda undoes both.
    auto downloadWithStatus = [&](const QString& status) {
        return store.transaction([&] {
            return store.records().insert(row) != 0
                   && store.statistics().add(QStringLiteral("c1"), status, QStringLiteral("s"), QString());
        });
    };
    // The record insert succeeds here and the statistic is refused for its status, so something is
    // really there to undo.
    EXPECT_FALSE(downloadWithStatus(QStringLiteral("sideways")));
    EXPECT_EQ(store.lastError(), LocalStoreError::Failed) << "a refused value, not a broken file";
    EXPECT_TRUE(store.records().rows().isEmpty()) << "the record went with the failed statistic";

    // The same two steps with a permitted status, to show that the connection takes a new
    // transaction after the undone one.
    EXPECT_TRUE(downloadWithStatus(QStringLiteral("down")));
    EXPECT_EQ(store.records().rows().size(), 1);
    EXPECT_EQ(count(QStringLiteral("table_stat")), 1);
}

TEST_F(LocalStoreTest, NoticesMatchTheAddressOnlyWhenGiven)
{
    // The third value is the state: 0 for unread, which markRead turns into 1.
    ASSERT_TRUE(store.notices().add({QStringLiteral("通知"), QStringLiteral("http://a/1"), 0}));
    ASSERT_TRUE(store.notices().add({QStringLiteral("无址"), QString(), 0}));
    // An empty address means any address, so the notice is found by its name although it was
    // stored with one.
    EXPECT_EQ(store.notices().count(QStringLiteral("通知"), QString()), 1);
    EXPECT_EQ(store.notices().count(QStringLiteral("通知"), QStringLiteral("http://b")), 0);
    // The state is optional: an unread notice gives a set value of 0, while an unknown one, as in
    // the next line, gives no value.
    EXPECT_EQ(store.notices().state(QStringLiteral("通知"), QStringLiteral("http://a/1")), 0);
    EXPECT_FALSE(store.notices().state(QStringLiteral("别的"), QString()));

    // This notice was stored without an address and must still be found when none is given.
    ASSERT_TRUE(store.notices().markRead(QStringLiteral("无址"), QString()));
    EXPECT_EQ(store.notices().state(QStringLiteral("无址"), QString()), 1);
    // Marking a notice as read changes its row and adds none.
    EXPECT_EQ(store.notices().all().size(), 2);
}

} // namespace
