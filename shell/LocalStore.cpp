#include "shell/LocalStore.h"

#include "platform/core/PasswordHash.h"
#include "shell/ErrorMessages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>
#include <type_traits>

namespace shell {

const QString LocalStore::kFileName = QStringLiteral("mervobm.mdb");
const QString LocalStore::kDefaultConnection = QStringLiteral("localDb");

namespace {

// The value sets of the columns are part of the schema, so that a wrong value
// is refused wherever it comes from. A character set may also be a Windows
// locale number in decimal, as the record reader accepts.
const char* const kSchema[] = {
    "CREATE TABLE table_user ("
    " userid INTEGER PRIMARY KEY AUTOINCREMENT,"
    " username TEXT NOT NULL COLLATE NOCASE UNIQUE CHECK (length(username) BETWEEN 1 AND 10),"
    " password TEXT NOT NULL CHECK (password <> ''),"
    " userright INTEGER NOT NULL DEFAULT 0 CHECK (userright BETWEEN 0 AND 3),"
    " remark TEXT)",

    "CREATE TABLE table_marc ("
    " recordid INTEGER PRIMARY KEY,"
    " editid TEXT,"
    " editmarc BLOB,"
    " language TEXT CHECK (language IS NULL OR language = '' OR language NOT GLOB '*[^0-9]*' OR lower(language) IN"
    "  ('gbk', 'default', 'ucs-2', 'unicode', 'utf-8', 'unicode(utf-8)')),"
    " marctype TEXT,"
    " editstatus INTEGER CHECK (editstatus IS NULL OR editstatus BETWEEN 0 AND 3),"
    " edittime TEXT CHECK (edittime IS NULL OR edittime = '' OR edittime GLOB"
    "  '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'),"
    " Message TEXT,"
    " CheckMarc BLOB,"
    " checkid TEXT,"
    " checkstatus INTEGER CHECK (checkstatus IS NULL OR checkstatus BETWEEN 0 AND 3),"
    " checktime TEXT CHECK (checktime IS NULL OR checktime = '' OR checktime GLOB"
    "  '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'),"
    " checklan TEXT CHECK (checklan IS NULL OR checklan = '' OR checklan NOT GLOB '*[^0-9]*' OR lower(checklan) IN"
    "  ('gbk', 'default', 'ucs-2', 'unicode', 'utf-8', 'unicode(utf-8)')))",
    "CREATE INDEX table_marc_editid ON table_marc (editid)",
    "CREATE INDEX table_marc_checkid ON table_marc (checkid)",

    "CREATE TABLE table_stat ("
    " cur_date TEXT NOT NULL CHECK (cur_date GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'),"
    " cur_time TEXT NOT NULL CHECK (cur_time GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),"
    " \"user\" TEXT NOT NULL DEFAULT '',"
    " server TEXT,"
    " controlnum TEXT,"
    " status TEXT NOT NULL CHECK (status IN ('up_success', 'up_failed', 'down')))",

    "CREATE TABLE table_SHis ("
    " stype TEXT,"
    " sword TEXT,"
    " dbname TEXT,"
    " cdate TEXT CHECK (cdate IS NULL OR cdate GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'),"
    " ctime TEXT CHECK (ctime IS NULL OR ctime GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'))",
    "CREATE INDEX table_SHis_newest ON table_SHis (cdate, ctime)",

    "CREATE TABLE table_Notify ("
    " NewsName TEXT NOT NULL,"
    " URL TEXT NOT NULL DEFAULT '',"
    " NewsState INTEGER NOT NULL DEFAULT 0 CHECK (NewsState IN (0, 1)))",
};

const char* const kTables[] = {"table_marc", "table_user", "table_stat", "table_SHis",
                               "table_Notify"};

const char* const kMarcColumns =
    "recordid, editid, editmarc, language, marctype, editstatus, edittime, Message,"
    " CheckMarc, checkid, checkstatus, checktime, checklan";

QVariant optionalInt(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

QVariant bytes(const QByteArray& b)
{
    return b.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(b);
}

// A text column that is NOT NULL stores a missing value as the empty text.
QString notNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

std::optional<int> readOptionalInt(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

QString readText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

MarcRow readMarcRow(const QSqlQuery& q)
{
    MarcRow row;
    row.recordid = q.value(0).toLongLong();
    row.editid = readText(q.value(1));
    row.editmarc = q.value(2).toByteArray();
    row.language = readText(q.value(3));
    row.marctype = readText(q.value(4));
    row.editstatus = readOptionalInt(q.value(5));
    row.edittime = readText(q.value(6));
    row.message = readText(q.value(7));
    row.checkmarc = q.value(8).toByteArray();
    row.checkid = readText(q.value(9));
    row.checkstatus = readOptionalInt(q.value(10));
    row.checktime = readText(q.value(11));
    row.checklan = readText(q.value(12));
    return row;
}

// The values of a row in the order of kMarcColumns.
QVariantList marcValues(const MarcRow& row, qint64 recordid)
{
    return {recordid,
            text(row.editid),
            bytes(row.editmarc),
            text(row.language),
            text(row.marctype),
            optionalInt(row.editstatus),
            text(row.edittime),
            text(row.message),
            bytes(row.checkmarc),
            text(row.checkid),
            optionalInt(row.checkstatus),
            text(row.checktime),
            text(row.checklan)};
}

// The columns readUser takes, in its order.
const char* const kUserColumns = "userid, username, userright, remark";

LocalUser readUser(const QSqlQuery& q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), readText(q.value(3))};
}

int readInt(const QSqlQuery& q)
{
    return q.value(0).toInt();
}

// Notices are matched by title and, only when the address is not empty, by address.
QString noticeWhere(const QString& url)
{
    return url.isEmpty() ? QStringLiteral(" WHERE NewsName = ?")
                         : QStringLiteral(" WHERE NewsName = ? AND URL = ?");
}

QVariantList noticeValues(const QString& newsName, const QString& url)
{
    return url.isEmpty() ? QVariantList{newsName} : QVariantList{newsName, url};
}

LocalStoreError classify(const QSqlError& e)
{
    if (!e.isValid())
        return LocalStoreError::None;
    const QString code = e.nativeErrorCode();
    const QString msg = e.databaseText().toLower();
    if (code == QLatin1String("26") || msg.contains(QLatin1String("not a database")))
        return LocalStoreError::NotADatabase;
    if (msg.contains(QLatin1String("no such table")))
        return LocalStoreError::MissingTable;
    if (msg.contains(QLatin1String("unique constraint")))
        return LocalStoreError::DuplicateKey;
    if (e.type() == QSqlError::ConnectionError)
        return LocalStoreError::NotADatabase;
    return LocalStoreError::Failed;
}

// Conditions of an export selection: fixed fragments, values bound.
struct SelectionSql
{
    QString recordColumns;   // record text and its character set
    QString where;
    QVariantList values;
};

SelectionSql selectionSql(const MarcSelection& s)
{
    SelectionSql out;
    const bool checked = s.state == MarcSelection::State::EditFinished;
    out.recordColumns = (checked && !s.everything) ? QStringLiteral("CheckMarc, checklan")
                                                   : QStringLiteral("editmarc, language");
    if (s.everything)
        return out;
    const QString timeColumn = checked ? QStringLiteral("checktime") : QStringLiteral("edittime");
    const QString idColumn = checked ? QStringLiteral("checkid") : QStringLiteral("editid");
    QStringList conditions;
    if (!s.fromDate.isEmpty()) {
        conditions << timeColumn + QStringLiteral(" >= ?");
        out.values << s.fromDate;
    }
    if (!s.toDate.isEmpty()) {
        conditions << timeColumn + QStringLiteral(" <= ?");
        out.values << s.toDate;
    }
    if (s.ownerId) {
        conditions << idColumn + QStringLiteral(" = ?");
        out.values << QString::number(*s.ownerId);
    }
    conditions << QStringLiteral("marctype = ?");
    out.values << s.marctype;
    if (s.state == MarcSelection::State::BeingEdited)
        conditions << QStringLiteral("(editstatus = 1 OR editstatus = 3)");
    else if (checked)
        conditions << QStringLiteral("editstatus = 2");
    out.where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return out;
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

QString now()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

int localStoreErrorNumber(LocalStoreError error)
{
    switch (error) {
    case LocalStoreError::None: return 0;
    case LocalStoreError::MissingFile: return ErrDatabasePath;
    case LocalStoreError::BadPath: return ErrDatabaseFolder;
    case LocalStoreError::NotADatabase: return ErrDatabaseOpen;
    case LocalStoreError::MissingTable: return ErrTableMissing;
    case LocalStoreError::DuplicateKey: return ErrDuplicateKey;
    case LocalStoreError::Failed: return ErrDatabaseFailed;
    }
    return ErrDatabaseFailed;
}

class LocalStore::Impl
{
public:
    QString connection;
    QString folder;
    QString file;
    bool open = false;
    bool ownsConnection = false;
    LocalStoreError error = LocalStoreError::None;
    QString errorText;

    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    void clearError()
    {
        error = LocalStoreError::None;
        errorText.clear();
    }

    bool fail(LocalStoreError kind, const QString& textOfError)
    {
        error = kind;
        errorText = textOfError;
        return false;
    }

    bool fail(const QSqlError& e)
    {
        return fail(classify(e), e.text());
    }

    bool ready()
    {
        clearError();
        if (!open)
            return fail(LocalStoreError::NotADatabase, QStringLiteral("the local store is not open"));
        return true;
    }

    // Prepares and runs one statement with its values bound in order.
    bool exec(QSqlQuery& q, const QString& sql, const QVariantList& values = {})
    {
        if (!q.prepare(sql))
            return fail(q.lastError());
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return fail(q.lastError());
        return true;
    }

    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        return exec(q, sql, values);
    }

    // Every row of a query, each made by read; an empty list on an error.
    template <typename Read>
    QList<std::invoke_result_t<Read, const QSqlQuery&>> selectRows(const QString& sql,
                                                                   const QVariantList& values,
                                                                   Read read)
    {
        QList<std::invoke_result_t<Read, const QSqlQuery&>> out;
        if (!ready())
            return out;
        QSqlQuery q(db());
        if (!exec(q, sql, values))
            return out;
        while (q.next())
            out.append(read(q));
        return out;
    }

    // The first row of a query made by read; none when there is none or on an error.
    template <typename Read>
    std::optional<std::invoke_result_t<Read, const QSqlQuery&>> selectFirst(
        const QString& sql, const QVariantList& values, Read read)
    {
        if (!ready())
            return std::nullopt;
        QSqlQuery q(db());
        if (!exec(q, sql, values) || !q.next())
            return std::nullopt;
        return read(q);
    }

    // Runs a logical change as one transaction: all of it or nothing.
    bool inTransaction(const std::function<bool()>& change)
    {
        if (!ready())
            return false;
        QSqlDatabase d = db();
        if (!d.transaction())
            return fail(d.lastError());
        if (!change()) {
            d.rollback();
            return false;
        }
        if (!d.commit()) {
            fail(d.lastError());
            d.rollback();
            return false;
        }
        return true;
    }

    bool checkTables()
    {
        QSqlQuery q(db());
        if (!exec(q, QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'")))
            return false;
        QStringList present;
        while (q.next())
            present << q.value(0).toString();
        for (const char* table : kTables) {
            if (!present.contains(QString::fromLatin1(table).toLower()))
                return fail(LocalStoreError::MissingTable,
                            QStringLiteral("table %1 is missing").arg(QLatin1String(table)));
        }
        return true;
    }
};

LocalStore::LocalStore(const QString& connectionName)
    : d(new Impl)
{
    d->connection = connectionName;
}

LocalStore::~LocalStore()
{
    close();
    delete d;
}

bool LocalStore::createDatabase(const QString& filePath, LocalStoreError* error,
                                QString* errorText)
{
    auto report = [&](LocalStoreError kind, const QString& message) {
        if (error)
            *error = kind;
        if (errorText)
            *errorText = message;
        return kind == LocalStoreError::None;
    };
    const QFileInfo info(filePath);
    if (!info.absoluteDir().exists())
        return report(LocalStoreError::BadPath, QStringLiteral("no folder ") + info.absolutePath());
    if (info.exists())
        return report(LocalStoreError::Failed, QStringLiteral("file exists: ") + filePath);

    const QString connection = QStringLiteral("localStoreCreate:") + filePath;
    LocalStoreError kind = LocalStoreError::None;
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(filePath);
        if (!db.open()) {
            kind = classify(db.lastError());
            message = db.lastError().text();
        } else {
            db.transaction();
            QSqlQuery q(db);
            for (const char* statement : kSchema) {
                if (!q.exec(QString::fromLatin1(statement))) {
                    kind = classify(q.lastError());
                    message = q.lastError().text();
                    break;
                }
            }
            if (kind == LocalStoreError::None && !db.commit()) {
                kind = classify(db.lastError());
                message = db.lastError().text();
            }
            if (kind != LocalStoreError::None)
                db.rollback();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (kind != LocalStoreError::None)
        QFile::remove(filePath);
    return report(kind, message);
}

bool LocalStore::open(const QString& folder)
{
    close();
    d->clearError();
    const QFileInfo dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isDir())
        return d->fail(LocalStoreError::BadPath, QStringLiteral("no folder ") + folder);
    const QString file = QDir(folder).filePath(kFileName);
    const QFileInfo info(file);
    if (!info.exists())
        return d->fail(LocalStoreError::MissingFile, QStringLiteral("no file ") + file);
    if (!info.isFile())
        return d->fail(LocalStoreError::NotADatabase, QStringLiteral("not a file: ") + file);

    // A connection of this name that another store opened is not taken over:
    // closing one store must never pull the connection from under the other.
    if (QSqlDatabase::contains(d->connection))
        return d->fail(LocalStoreError::Failed,
                       QStringLiteral("connection %1 is in use by another store").arg(d->connection));
    d->folder = QDir(folder).absolutePath();
    d->file = info.absoluteFilePath();
    d->ownsConnection = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connection);
        db.setDatabaseName(d->file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open()) {
            d->fail(db.lastError());
            if (d->error == LocalStoreError::Failed)
                d->error = LocalStoreError::NotADatabase;
            return false;
        }
    }
    d->open = true;
    if (!d->checkTables()) {
        const LocalStoreError kind = d->error;
        const QString message = d->errorText;
        close();
        d->error = kind == LocalStoreError::Failed ? LocalStoreError::NotADatabase : kind;
        d->errorText = message;
        return false;
    }
    return true;
}

void LocalStore::close()
{
    d->open = false;
    if (d->ownsConnection) {
        d->ownsConnection = false;
        {
            QSqlDatabase db = QSqlDatabase::database(d->connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(d->connection);
    }
}

bool LocalStore::isOpen() const
{
    return d->open;
}

bool LocalStore::reopen()
{
    const QString folder = d->folder;
    if (folder.isEmpty()) {
        d->clearError();
        return d->fail(LocalStoreError::BadPath, QStringLiteral("the local store was never opened"));
    }
    return open(folder);
}

QString LocalStore::folder() const { return d->folder; }
QString LocalStore::filePath() const { return d->file; }
QString LocalStore::connectionName() const { return d->connection; }
QSqlDatabase LocalStore::database() const { return d->db(); }
LocalStoreError LocalStore::lastError() const { return d->error; }
int LocalStore::lastErrorNumber() const { return localStoreErrorNumber(d->error); }
QString LocalStore::lastErrorText() const { return d->errorText; }

// --- start-up housekeeping ---

bool LocalStore::trimSearchHistory(int keep)
{
    return d->inTransaction([&] {
        return d->exec(QStringLiteral(
                           "DELETE FROM table_SHis WHERE rowid NOT IN (SELECT rowid FROM table_SHis"
                           " ORDER BY cdate DESC, ctime DESC LIMIT ?)"),
                       {qMax(keep, 0)});
    });
}

bool LocalStore::seedAdministrator(const QString& initialPassword, bool* seeded)
{
    bool inserted = false;
    const bool ok = d->inTransaction([&] {
        QSqlQuery q(d->db());
        if (!d->exec(q, QStringLiteral("SELECT COUNT(*) FROM table_user")))
            return false;
        if (q.next() && q.value(0).toInt() > 0)
            return true;
        q.finish();
        const QString hash = platform::hashPassword(initialPassword);
        if (hash.isEmpty())
            return d->fail(LocalStoreError::Failed, QStringLiteral("the password could not be hashed"));
        inserted = d->exec(QStringLiteral("INSERT INTO table_user (userid, username, password,"
                                          " userright, remark) VALUES (1, ?, ?, 2, ?)"),
                           {QStringLiteral("admin"), hash, text(QString())});
        return inserted;
    });
    if (seeded)
        *seeded = ok && inserted;
    return ok;
}

// --- table_user ---

std::optional<LocalUser> LocalStore::verifyLogin(const QString& username, const QString& password)
{
    if (!d->ready())
        return std::nullopt;
    QSqlQuery q(d->db());
    if (!d->exec(q, QStringLiteral("SELECT %1, password FROM table_user WHERE username = ?"
                                   " ORDER BY userid").arg(QLatin1String(kUserColumns)),
                 {username}))
        return std::nullopt;
    while (q.next()) {
        const QString stored = q.value(4).toString();
        const bool hashed = platform::isPasswordHash(stored);
        const bool match = hashed ? platform::verifyPassword(stored, password) : stored == password;
        if (!match)
            continue;
        const LocalUser user = readUser(q);
        q.finish();
        if (!hashed) {
            // A password an earlier installation wrote in clear: store it protected now.
            // Failing to do so must not refuse the login.
            const QString hash = platform::hashPassword(password);
            if (!hash.isEmpty()) {
                d->inTransaction([&] {
                    return d->exec(QStringLiteral("UPDATE table_user SET password = ? WHERE userid = ?"),
                                   {hash, user.userid});
                });
            }
            d->clearError();
        }
        return user;
    }
    return std::nullopt;
}

QList<LocalUser> LocalStore::users()
{
    return d->selectRows(QStringLiteral("SELECT %1 FROM table_user ORDER BY userid")
                             .arg(QLatin1String(kUserColumns)),
                         {}, readUser);
}

std::optional<LocalUser> LocalStore::user(int userid)
{
    return d->selectFirst(QStringLiteral("SELECT %1 FROM table_user WHERE userid = ?")
                              .arg(QLatin1String(kUserColumns)),
                          {userid}, readUser);
}

int LocalStore::addUser(const QString& username, const QString& password, int userright,
                        const QString& remark)
{
    int id = 0;
    d->inTransaction([&] {
        if (password.isEmpty())
            return d->fail(LocalStoreError::Failed, QStringLiteral("empty password"));
        QSqlQuery q(d->db());
        if (!d->exec(q, QStringLiteral("INSERT INTO table_user (username, password, userright, remark)"
                                       " VALUES (?, ?, ?, ?)"),
                     {username, platform::hashPassword(password), userright, text(remark)}))
            return false;
        id = q.lastInsertId().toInt();
        return true;
    });
    return d->error == LocalStoreError::None ? id : 0;
}

bool LocalStore::updateUser(const LocalUser& user, const QString& newPassword)
{
    return d->inTransaction([&] {
        QSqlQuery q(d->db());
        if (!d->exec(q, QStringLiteral("UPDATE table_user SET username = ?, userright = ?, remark = ?"
                                       " WHERE userid = ?"),
                     {user.username, user.userright, text(user.remark), user.userid}))
            return false;
        if (q.numRowsAffected() != 1)
            return d->fail(LocalStoreError::Failed, QStringLiteral("no such user"));
        if (newPassword.isNull())
            return true;
        if (newPassword.isEmpty())
            return d->fail(LocalStoreError::Failed, QStringLiteral("empty password"));
        return d->exec(QStringLiteral("UPDATE table_user SET password = ? WHERE userid = ?"),
                       {platform::hashPassword(newPassword), user.userid});
    });
}

bool LocalStore::deleteUser(int userid)
{
    return d->inTransaction([&] {
        return d->exec(QStringLiteral("DELETE FROM table_user WHERE userid = ?"), {userid});
    });
}

bool LocalStore::userOwnsRecords(int userid)
{
    const QString id = QString::number(userid);
    return d->selectFirst(QStringLiteral("SELECT 1 FROM table_marc WHERE editid = ? OR checkid = ? LIMIT 1"),
                          {id, id}, readInt)
        .has_value();
}

// --- table_marc ---

qint64 LocalStore::nextRecordId()
{
    return d->selectFirst(QStringLiteral("SELECT MAX(recordid) FROM table_marc"), {},
                          [](const QSqlQuery& q) {
                              return q.value(0).isNull() ? qint64(1) : q.value(0).toLongLong() + 1;
                          })
        .value_or(0);
}

qint64 LocalStore::insertMarcRow(const MarcRow& row)
{
    qint64 id = 0;
    d->inTransaction([&] {
        id = row.recordid;
        if (id == 0) {
            id = nextRecordId();
            if (id == 0)
                return false;
        }
        return d->exec(QStringLiteral("INSERT INTO table_marc (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?,"
                                      " ?, ?, ?, ?, ?)")
                           .arg(QLatin1String(kMarcColumns)),
                       marcValues(row, id));
    });
    return d->error == LocalStoreError::None ? id : 0;
}

bool LocalStore::updateMarcRow(const MarcRow& row)
{
    return d->inTransaction([&] {
        QSqlQuery q(d->db());
        if (!d->exec(q, QStringLiteral("UPDATE table_marc SET recordid = ?, editid = ?, editmarc = ?,"
                                       " language = ?, marctype = ?, editstatus = ?, edittime = ?,"
                                       " Message = ?, CheckMarc = ?, checkid = ?, checkstatus = ?,"
                                       " checktime = ?, checklan = ? WHERE recordid = ?"),
                     marcValues(row, row.recordid) << row.recordid))
            return false;
        if (q.numRowsAffected() != 1)
            return d->fail(LocalStoreError::Failed, QStringLiteral("no such record"));
        return true;
    });
}

std::optional<MarcRow> LocalStore::marcRow(qint64 recordid)
{
    return d->selectFirst(QStringLiteral("SELECT %1 FROM table_marc WHERE recordid = ?")
                              .arg(QLatin1String(kMarcColumns)),
                          {recordid}, readMarcRow);
}

std::optional<MarcRow> LocalStore::marcRow(const QString& editid, qint64 recordid)
{
    return d->selectFirst(QStringLiteral("SELECT %1 FROM table_marc WHERE editid = ? AND recordid = ?")
                              .arg(QLatin1String(kMarcColumns)),
                          {editid, recordid}, readMarcRow);
}

QList<MarcRow> LocalStore::marcRows(const QString& editid)
{
    const bool everyOwner = editid.isEmpty();
    return d->selectRows(QStringLiteral("SELECT %1 FROM table_marc%2 ORDER BY recordid DESC")
                             .arg(QLatin1String(kMarcColumns),
                                  everyOwner ? QString() : QStringLiteral(" WHERE editid = ?")),
                         everyOwner ? QVariantList() : QVariantList{editid}, readMarcRow);
}

bool LocalStore::deleteMarcRow(const QString& editid, qint64 recordid)
{
    return d->inTransaction([&] {
        return d->exec(QStringLiteral("DELETE FROM table_marc WHERE editid = ? AND recordid = ?"),
                       {editid, recordid});
    });
}

QList<MarcExportRow> LocalStore::selectMarcRecords(const MarcSelection& selection)
{
    const SelectionSql sql = selectionSql(selection);
    return d->selectRows(QStringLiteral("SELECT recordid, %1, marctype FROM table_marc%2 ORDER BY recordid")
                             .arg(sql.recordColumns, sql.where),
                         sql.values, [](const QSqlQuery& q) {
                             return MarcExportRow{q.value(0).toLongLong(), q.value(1).toByteArray(),
                                                  readText(q.value(2)), readText(q.value(3))};
                         });
}

int LocalStore::countMarcRecords(const MarcSelection& selection)
{
    const SelectionSql sql = selectionSql(selection);
    return d->selectFirst(QStringLiteral("SELECT COUNT(*) FROM table_marc") + sql.where, sql.values,
                          readInt)
        .value_or(0);
}

bool LocalStore::deleteMarcRecords(const MarcSelection& selection)
{
    const SelectionSql sql = selectionSql(selection);
    return d->inTransaction([&] {
        return d->exec(QStringLiteral("DELETE FROM table_marc") + sql.where, sql.values);
    });
}

// --- table_stat ---

bool LocalStore::addStatistic(const StatisticRow& row)
{
    return d->inTransaction([&] {
        return d->exec(QStringLiteral("INSERT INTO table_stat (cur_date, cur_time, \"user\", server,"
                                      " controlnum, status) VALUES (?, ?, ?, ?, ?, ?)"),
                       {row.curDate, row.curTime, notNull(row.user), text(row.server),
                        text(row.controlnum), row.status});
    });
}

bool LocalStore::addStatistic(const QString& controlnum, const QString& status,
                              const QString& server, const QString& user)
{
    return addStatistic(StatisticRow{today(), now(), user, server, controlnum, status});
}

QList<StatisticSum> LocalStore::statisticSums(const QString& status)
{
    return d->selectRows(QStringLiteral("SELECT \"user\", server, COUNT(*) FROM table_stat"
                                        " WHERE status = ? GROUP BY server, \"user\""),
                         {status}, [](const QSqlQuery& q) {
                             return StatisticSum{readText(q.value(0)), readText(q.value(1)),
                                                 q.value(2).toInt()};
                         });
}

// --- table_SHis ---

bool LocalStore::recordSearch(const SearchHistoryRow& row)
{
    return d->inTransaction([&] {
        return d->exec(QStringLiteral("DELETE FROM table_SHis WHERE stype = ? AND sword = ?"
                                      " AND dbname = ?"),
                       {row.stype, row.sword, row.dbname})
            && d->exec(QStringLiteral("INSERT INTO table_SHis (stype, sword, dbname, cdate, ctime)"
                                      " VALUES (?, ?, ?, ?, ?)"),
                       {text(row.stype), text(row.sword), text(row.dbname), text(row.cdate),
                        text(row.ctime)});
    });
}

QList<SearchHistoryRow> LocalStore::searchHistory()
{
    return d->selectRows(QStringLiteral("SELECT stype, sword, dbname, cdate, ctime FROM table_SHis"
                                        " ORDER BY cdate DESC, ctime DESC"),
                         {}, [](const QSqlQuery& q) {
                             return SearchHistoryRow{readText(q.value(0)), readText(q.value(1)),
                                                     readText(q.value(2)), readText(q.value(3)),
                                                     readText(q.value(4))};
                         });
}

// --- table_Notify ---

int LocalStore::countNotices(const QString& newsName, const QString& url)
{
    return d->selectFirst(QStringLiteral("SELECT COUNT(*) FROM table_Notify") + noticeWhere(url),
                          noticeValues(newsName, url), readInt)
        .value_or(0);
}

std::optional<int> LocalStore::noticeState(const QString& newsName, const QString& url)
{
    return d->selectFirst(QStringLiteral("SELECT NewsState FROM table_Notify") + noticeWhere(url)
                              + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                          noticeValues(newsName, url), readInt);
}

bool LocalStore::addNotice(const NoticeRow& row)
{
    return d->inTransaction([&] {
        return d->exec(QStringLiteral("INSERT INTO table_Notify (NewsName, URL, NewsState)"
                                      " VALUES (?, ?, ?)"),
                       {row.newsName, notNull(row.url), row.newsState});
    });
}

bool LocalStore::markNoticeRead(const QString& newsName, const QString& url)
{
    return d->inTransaction([&] {
        return d->exec(QStringLiteral("UPDATE table_Notify SET NewsState = 1 WHERE NewsName = ?"
                                      " AND URL = ?"),
                       {newsName, notNull(url)});
    });
}

QList<NoticeRow> LocalStore::notices()
{
    return d->selectRows(QStringLiteral("SELECT NewsName, URL, NewsState FROM table_Notify ORDER BY rowid"),
                         {}, [](const QSqlQuery& q) {
                             return NoticeRow{readText(q.value(0)), readText(q.value(1)),
                                              q.value(2).toInt()};
                         });
}

} // namespace shell
