#pragma once
// The local store mervobm.mdb: local users, the local temporary record store,
// statistics, search history and the server notices already seen. The file
// keeps its historic name but holds an SQLite database reached through Qt SQL
// under one named connection. Every statement binds its values; every logical
// change runs in one transaction. Nothing here shows a message: failures come
// back as an error kind (and the number showError knows) for the caller.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace shell {

enum class LocalStoreError {
    None,
    MissingFile,    // no mervobm.mdb in the folder                     (3024)
    BadPath,        // the folder does not exist or is not a folder     (3044)
    NotADatabase,   // the file is no database or cannot be opened      (3028)
    MissingTable,   // one of the five tables is missing                (3078)
    DuplicateKey,   // a unique value would be stored twice             (3022)
    Failed,         // any other database error                         (3000)
};

// The error number showError takes for a kind (0 for None).
int localStoreErrorNumber(LocalStoreError error);

// A row of table_user. The password never leaves the store.
struct LocalUser
{
    int userid = 0;
    QString username;
    int userright = 0;
    QString remark;     // null for the seeded administrator
};

// A row of table_marc. Record columns are the ISO 2709 bytes in the character
// set their companion column names ("GBK", "default", "ucs-2", "unicode", "utf-8").
// Null strings and empty optionals are stored as NULL.
struct MarcRow
{
    qint64 recordid = 0;          // 0 on insert: the store assigns max + 1
    QString editid;               // userid of the cataloguer, as decimal text
    QByteArray editmarc;
    QString language;
    QString marctype;             // "usmarc", "cnmarc", or longer names for authority rows
    std::optional<int> editstatus;
    QString edittime;             // yyyymmdd
    QString message;
    QByteArray checkmarc;
    QString checkid;              // null until a proofreader saves
    std::optional<int> checkstatus;
    QString checktime;            // yyyymmdd
    QString checklan;
};

// Which table_marc rows an export takes (the export dialog's choices as values,
// never as statement text).
struct MarcSelection
{
    enum class State { All, BeingEdited, EditFinished };
    bool everything = false;      // every row, no other condition
    State state = State::All;     // EditFinished selects the proofread version
    std::optional<int> ownerId;   // editid (checkid for EditFinished); none = every user
    QString marctype;             // required unless everything
    QString fromDate;             // yyyymmdd, empty = no lower bound
    QString toDate;               // yyyymmdd, empty = no upper bound
};

// One record as an export reads it: the text, its character set and format.
struct MarcExportRow
{
    qint64 recordid = 0;
    QByteArray record;
    QString language;
    QString marctype;
};

struct StatisticRow
{
    QString curDate;     // yyyymmdd
    QString curTime;     // hh:mm:ss
    QString user;
    QString server;
    QString controlnum;
    QString status;      // "up_success", "up_failed", "down"
};

// One line of the statistics window: rows of one status grouped by server and user.
struct StatisticSum
{
    QString user;
    QString server;
    int count = 0;
};

struct SearchHistoryRow
{
    QString stype;
    QString sword;
    QString dbname;
    QString cdate;       // yyyymmdd
    QString ctime;       // hh:mm:ss
};

struct NoticeRow
{
    QString newsName;
    QString url;         // empty text when the notice has none
    int newsState = 0;   // 0 unread, 1 read
};

class LocalStore
{
public:
    static const QString kFileName;            // "mervobm.mdb"
    static const QString kDefaultConnection;   // "localDb"

    explicit LocalStore(const QString& connectionName = kDefaultConnection);
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // Creates a fresh file with the five tables (the set-up, and the first start
    // when the user data folder has none). Refuses to overwrite an existing file.
    static bool createDatabase(const QString& filePath, LocalStoreError* error = nullptr,
                               QString* errorText = nullptr);

    // Opens folder/mervobm.mdb (the folder with or without a trailing separator)
    // and checks that it is a database holding the five tables.
    bool open(const QString& folder);
    void close();
    bool isOpen() const;
    // Closes and opens the same file again (after a missing-table error).
    bool reopen();

    QString folder() const;
    QString filePath() const;
    QString connectionName() const;
    // The open connection, for statements other subsystems run themselves
    // (with bound values only).
    QSqlDatabase database() const;

    // The outcome of the last call.
    LocalStoreError lastError() const;
    int lastErrorNumber() const;
    QString lastErrorText() const;

    // --- start-up housekeeping ---
    // Keeps the newest `keep` rows of table_SHis (by cdate, then ctime).
    bool trimSearchHistory(int keep = 30);
    // Inserts userid 1 "admin" with right 2 when table_user is empty; the
    // password is stored as a salted hash. *seeded tells whether it did.
    bool seedAdministrator(const QString& initialPassword, bool* seeded = nullptr);

    // --- table_user ---
    // The first user whose name and password match, or none (also on an error:
    // see lastError). A password found in clear matches by comparison and is
    // re-stored as a hash.
    std::optional<LocalUser> verifyLogin(const QString& username, const QString& password);
    QList<LocalUser> users();
    std::optional<LocalUser> user(int userid);
    // Returns the new userid, 0 on failure. The password is stored hashed.
    int addUser(const QString& username, const QString& password, int userright,
                const QString& remark = QString());
    // Changes name, right and remark; a non-null newPassword replaces the password.
    bool updateUser(const LocalUser& user, const QString& newPassword = QString());
    bool deleteUser(int userid);
    // True when some table_marc row has the user as editid or checkid.
    bool userOwnsRecords(int userid);

    // --- table_marc ---
    qint64 nextRecordId();
    // Inserts the row; recordid 0 takes max + 1. Returns the recordid, 0 on failure.
    qint64 insertMarcRow(const MarcRow& row);
    // Replaces every column of the row with row.recordid.
    bool updateMarcRow(const MarcRow& row);
    std::optional<MarcRow> marcRow(qint64 recordid);
    std::optional<MarcRow> marcRow(const QString& editid, qint64 recordid);
    // Rows of one owner (empty editid = every row), newest recordid first.
    QList<MarcRow> marcRows(const QString& editid = QString());
    bool deleteMarcRow(const QString& editid, qint64 recordid);
    QList<MarcExportRow> selectMarcRecords(const MarcSelection& selection);
    int countMarcRecords(const MarcSelection& selection);
    bool deleteMarcRecords(const MarcSelection& selection);

    // --- table_stat ---
    bool addStatistic(const StatisticRow& row);
    // The row with today's date and the current time filled in.
    bool addStatistic(const QString& controlnum, const QString& status, const QString& server,
                      const QString& user);
    QList<StatisticSum> statisticSums(const QString& status);

    // --- table_SHis ---
    // Deletes the earlier rows of the same stype, sword and dbname, then inserts.
    bool recordSearch(const SearchHistoryRow& row);
    // Newest first.
    QList<SearchHistoryRow> searchHistory();

    // --- table_Notify ---
    // Rows with the title and, only when url is not empty, the address.
    int countNotices(const QString& newsName, const QString& url);
    // NewsState of the first such row, none when there is none.
    std::optional<int> noticeState(const QString& newsName, const QString& url);
    bool addNotice(const NoticeRow& row);
    // Sets NewsState 1 where title and address (even an empty one) match.
    bool markNoticeRead(const QString& newsName, const QString& url);
    QList<NoticeRow> notices();

private:
    class Impl;
    Impl* d;
};

} // namespace shell
