/*
 * Opens the user's working copy on demand and turns lookups and edits into SQL on its tables. A
 * lookup or edit first makes sure a connection is open; reads then go through rows(), writes
 * through LocalStoreConnection::exec, and check() turns a failure into a message and the m_failed
 * flag. open() leaves the setup to prepareWorkingCopy(), which calls refreshDeliveredRows() when
 * the stamp kept in the copy differs from that of the shipped file. The column lists, the row
 * readers and createTables() describe the same columns and have to change together.
 */
#include "aids/ReferenceDatabase.h"

#include "aids/AidsTexts.h"
#include "platform/core/MessageSink.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace aids {

namespace {

const QString kFileName = QStringLiteral("mervodata.mdb");
// Added to the working copy by refreshDeliveredRows(). Its single row holds the stamp of the
// shipped file that the delivered rows came from.
const QString kStampTable = QStringLiteral("quillon_shipped");

// Qt knows connections by name, and a second one under a name in use would replace the first. So
// each call gives a new name: "aids_reference_1", then "aids_reference_2".
QString nextConnectionName()
{
    static int serial = 0;
    return QStringLiteral("aids_reference_%1").arg(++serial);
}

QString text(const QSqlQuery& q, int column)
{
    return q.value(column).toString(); // a null reads as an empty text
}

// The positions follow kIsbnColumns and the braces follow the member order of IsbnRow. A null
// `edit` reads as 0, a delivered row, which agrees with the IFNULL in refreshDeliveredRows().
IsbnRow readIsbn(const QSqlQuery& q)
{
    return {text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4), q.value(5).toInt()};
}

// Tied in the same way to kPlaceColumns and the member order of PlaceRow.
PlaceRow readPlace(const QSqlQuery& q)
{
    return {text(q, 0), text(q, 1), text(q, 2), q.value(3).toInt()};
}

// An invalid QVariant is bound as SQL NULL, so a blank optional column is stored as NULL rather
// than as an empty string. text() reads both back as empty.
QVariant nullWhenEmpty(const QString& value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// What identifies one version of the shipped file.
QString shippedStamp(const QString& file)
{
    // Milliseconds and bytes, such as "1700000000000:52480". The content is not read, so the time
    // or the size has to differ for a refresh to happen.
    const QFileInfo info(file);
    return QStringLiteral("%1:%2").arg(info.lastModified().toMSecsSinceEpoch()).arg(info.size());
}

const QString kIsbnColumns = QStringLiteral("isbn, cbd, cbs, PUB_N, WEB_AD, edit");
const QString kPlaceColumns = QStringLiteral("cbd, province, cbdcode, edit");

// What refreshDeliveredRows() needs to replace one table's rows. The same column list names both
// target and source, so the two files may hold their columns in a different order.
struct TableColumns
{
    QString table;
    QString columns;
    // True needs an `edit` column in the table, since it adds a condition on it. False has the
    // whole table replaced.
    bool hasUserRows;
};

const QList<TableColumns>& deliveredTables()
{
    static const QList<TableColumns> tables = {
        {QStringLiteral("Table_ISBN"), kIsbnColumns, true},
        {QStringLiteral("Table_cbd"), kPlaceColumns, true},
        {QStringLiteral("specialfield"), QStringLiteral("field, position, sel_value, scope"), false},
        {QStringLiteral("libcode"), QStringLiteral("numcode, libname"), false},
        {QStringLiteral("controlledvol"), QStringLiteral("field, value, subvalue"), false},
    };
    return tables;
}

// A column name cannot be bound like a value, so the UPDATE takes it from this fixed set. A value
// added to the enum needs a case here, because the empty text after the switch names no column.
QString isbnColumnName(ReferenceDatabase::IsbnColumn column)
{
    switch (column) {
    case ReferenceDatabase::IsbnColumn::Cbd: return QStringLiteral("cbd");
    case ReferenceDatabase::IsbnColumn::Cbs: return QStringLiteral("cbs");
    case ReferenceDatabase::IsbnColumn::PubN: return QStringLiteral("PUB_N");
    case ReferenceDatabase::IsbnColumn::WebAd: return QStringLiteral("WEB_AD");
    }
    return QString();
}

// Whatever is not Province becomes cbdcode, so a third column would need its own branch.
QString placeColumnName(ReferenceDatabase::PlaceColumn column)
{
    return column == ReferenceDatabase::PlaceColumn::Province ? QStringLiteral("province")
                                                              : QStringLiteral("cbdcode");
}

} // namespace

ReferenceFiles ReferenceFiles::forProgram(const shell::ProgramFolders& folders)
{
    return inFolders(folders.programFolder, folders.userDataFolder);
}

ReferenceFiles ReferenceFiles::inFolders(const QString& programFolder, const QString& userDataFolder)
{
    return {QDir(programFolder).filePath(kFileName), QDir(userDataFolder).filePath(kFileName)};
}

ReferenceDatabase::ReferenceDatabase(const ReferenceFiles& files, platform::MessageSink& sink)
    : m_files(files), m_sink(sink)
{
}

ReferenceDatabase::~ReferenceDatabase()
{
    close();
}

// Calling it on an open database starts afresh. The connection object has to exist before
// prepareWorkingCopy(), which records its own failures in it. After a failure the object is
// dropped, so isOpen() is false and the next lookup or edit tries the whole opening again.
bool ReferenceDatabase::open()
{
    close();
    m_failed = false;
    m_db = std::make_unique<shell::LocalStoreConnection>(nextConnectionName());
    if (!prepareWorkingCopy()) {
        close();
        return false;
    }
    return true;
}

void ReferenceDatabase::close()
{
    m_db.reset();
}

bool ReferenceDatabase::isOpen() const
{
    return m_db && m_db->isOpen();
}

// Makes the copy if there is none, opens it, then refreshes it if the stamps differ. A missing
// shipped file is an error only when the working copy is missing too; otherwise the copy is used
// as it stands.
bool ReferenceDatabase::prepareWorkingCopy()
{
    const bool haveShipped = QFileInfo(m_files.shipped).isFile();
    if (!QFileInfo(m_files.working).isFile()) {
        if (!haveShipped)
            return check(m_db->fail(shell::LocalStoreError::MissingFile, m_files.working));
        // Copy under another name first, so that a second copy of the program
        // never opens a half-written file.
        QDir().mkpath(QFileInfo(m_files.working).absolutePath());
        const QString partial = m_files.working + QStringLiteral(".part");
        // QFile::copy does not overwrite, so a partial file left by an interrupted run would make
        // the copy fail.
        QFile::remove(partial);
        if (!QFile::copy(m_files.shipped, partial))
            return check(m_db->fail(shell::LocalStoreError::Failed,
                                    QStringLiteral("%1: cannot copy to %2").arg(m_files.shipped, partial)));
        // QFile::copy carries the source's permissions over, and a read-only shipped file would
        // leave a copy the user cannot write to.
        QFile(partial).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QFile::rename does not overwrite either: a working file that another copy of the program
        // has put there meanwhile stays, and is the one opened below.
        QFile::rename(partial, m_files.working);
    }
    if (!check(m_db->openFile(m_files.working)))
        return false;
    {
        // The block ends the query's life here, so its statement is no longer active when the
        // refresh attaches a file and starts a transaction.
        QSqlQuery mode(m_db->db());
        mode.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    // A file opened as its own shipped copy (a tool's --db) has nothing to refresh.
    if (!haveShipped
        || QFileInfo(m_files.shipped).canonicalFilePath() == QFileInfo(m_files.working).canonicalFilePath())
        return true;
    const QString stamp = shippedStamp(m_files.shipped);
    // Not passed to check(), so a copy without the stamp table is not reported to the user as an
    // error here.
    const auto known = m_db->selectFirst(QStringLiteral("SELECT stamp FROM %1").arg(kStampTable), {},
                                         [](const QSqlQuery& q) { return text(q, 0); });
    if (known && *known == stamp)
        return true;
    return refreshDeliveredRows(stamp);
}

// Attaches the shipped file to the open connection, so plain SQL can copy between the two. The
// stamp is written in the same transaction as the rows: if a statement fails, the old stamp stays
// with the old rows and the next open() tries again. A failed refresh makes open() fail as well.
bool ReferenceDatabase::refreshDeliveredRows(const QString& stamp)
{
    if (!check(m_db->exec(QStringLiteral("ATTACH DATABASE ? AS shipped"), {m_files.shipped})))
        return false;
    const bool ok = m_db->transaction([&] {
        for (const TableColumns& t : deliveredTables()) {
            // Used for both the delete and the insert. For Table_ISBN, rows whose `edit` is 0 or
            // null are deleted and refilled, while a row with 1 is neither deleted here nor taken
            // from the shipped file. IFNULL is needed because a bare `edit <> 1` is not true for a
            // null, and such rows would be missed.
            const QString delivered = t.hasUserRows ? QStringLiteral(" WHERE IFNULL(edit, 0) <> 1") : QString();
            if (!m_db->exec(QStringLiteral("DELETE FROM main.%1%2").arg(t.table, delivered))
                || !m_db->exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM shipped.%1%3")
                                   .arg(t.table, t.columns, delivered)))
                return false;
        }
        return m_db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (stamp TEXT)").arg(kStampTable))
               && m_db->exec(QStringLiteral("DELETE FROM %1").arg(kStampTable))
               && m_db->exec(QStringLiteral("INSERT INTO %1 (stamp) VALUES (?)").arg(kStampTable), {stamp});
    });
    // Keep the failure's text: the detach below would clear it.
    const shell::LocalStoreError error = m_db->error();
    const QString errorText = m_db->errorText();
    // Runs after success and failure alike, so the shipped file does not stay attached to a
    // connection that goes on being used.
    m_db->exec(QStringLiteral("DETACH DATABASE shipped"));
    if (!ok)
        m_db->fail(error, errorText);
    return check(ok);
}

// Passes true straight through. For false it reads the error from the connection, so it has to be
// called before another statement replaces that error. open() clears the flag set here.
bool ReferenceDatabase::check(bool ok)
{
    if (ok)
        return true;
    m_failed = true;
    QString message;
    switch (m_db ? m_db->error() : shell::LocalStoreError::NotADatabase) {
    case shell::LocalStoreError::MissingFile: message = kMissingFileText; break;
    case shell::LocalStoreError::MissingTable: message = kMissingTableText; break;
    default: message = m_db ? m_db->errorText() : QStringLiteral("mervodata.mdb"); break;
    }
    shell::tell(m_sink, message);
    return false;
}

// The row type is whatever the reader returns, so a reader giving QString yields a list of texts.
// If the database cannot be opened, open() has already reported it and the empty list is returned
// without a second message.
template <typename Read>
auto ReferenceDatabase::rows(const QString& sql, const QVariantList& values, Read read)
{
    using Row = std::invoke_result_t<Read, const QSqlQuery&>;
    if (!isOpen() && !open())
        return QList<Row>();
    QList<Row> out = m_db->selectRows(sql, values, read);
    check(m_db->error() == shell::LocalStoreError::None);
    return out;
}

// The reader's value does not matter, just that a row was found; the callers select a constant
// with LIMIT 1.
bool ReferenceDatabase::anyRow(const QString& sql, const QVariantList& values)
{
    return !rows(sql, values, [](const QSqlQuery&) { return true; }).isEmpty();
}

// Matches the whole prefix, not its beginning. The table has no unique key, so a delivered row and
// user rows for one prefix can come back together, in no set order.
QList<IsbnRow> ReferenceDatabase::isbnRows(const QString& prefix)
{
    return rows(QStringLiteral("SELECT %1 FROM Table_ISBN WHERE isbn = ?").arg(kIsbnColumns), {prefix}, readIsbn);
}

QList<IsbnRow> ReferenceDatabase::userIsbnRows()
{
    return rows(QStringLiteral("SELECT %1 FROM Table_ISBN WHERE edit = 1 ORDER BY rowid").arg(kIsbnColumns), {},
                readIsbn);
}

// `edit` is written as 1 whatever row.edit holds, which protects the row from later refreshes. No
// check is made for an existing row with the same isbn.
bool ReferenceDatabase::appendIsbn(const IsbnRow& row)
{
    if (!isOpen() && !open())
        return false;
    return check(
        m_db->exec(QStringLiteral("INSERT INTO Table_ISBN (%1) VALUES (?, ?, ?, ?, ?, ?)").arg(kIsbnColumns),
                   {row.isbn, row.cbd, row.cbs, nullWhenEmpty(row.pubN), nullWhenEmpty(row.webAd), 1}));
}

// The condition on `edit` keeps delivered rows unchanged. All user rows with this isbn are
// updated, and the number of rows changed is not looked at.
bool ReferenceDatabase::updateUserIsbn(const QString& isbn, IsbnColumn column, const QString& value)
{
    if (!isOpen() && !open())
        return false;
    return check(m_db->exec(
        QStringLiteral("UPDATE Table_ISBN SET %1 = ? WHERE isbn = ? AND edit = 1").arg(isbnColumnName(column)),
        {value, isbn}));
}

bool ReferenceDatabase::deleteUserIsbn(const QString& isbn)
{
    if (!isOpen() && !open())
        return false;
    return check(m_db->exec(QStringLiteral("DELETE FROM Table_ISBN WHERE isbn = ? AND edit = 1"), {isbn}));
}

bool ReferenceDatabase::hasUserIsbnForPlace(const QString& place)
{
    return anyRow(QStringLiteral("SELECT 1 FROM Table_ISBN WHERE cbd = ? AND edit = 1 LIMIT 1"), {place});
}

QList<PlaceRow> ReferenceDatabase::placeRows(const QString& place)
{
    return rows(QStringLiteral("SELECT %1 FROM Table_cbd WHERE cbd = ? ORDER BY rowid").arg(kPlaceColumns),
                {place}, readPlace);
}

// Grouping removes repeats, and the lowest rowid of each group sets its place: rows A, B, A give
// A, B.
QStringList ReferenceDatabase::placeNames()
{
    return rows(QStringLiteral("SELECT cbd FROM Table_cbd WHERE cbd IS NOT NULL GROUP BY cbd ORDER BY MIN(rowid)"),
                {}, [](const QSqlQuery& q) { return text(q, 0); });
}

// Unlike placeNames(), this keeps repeats: a name held by two rows is listed twice.
QStringList ReferenceDatabase::placesStartingWith(const QString& typed)
{
    // substr compares the characters themselves, so "%" and "_" are no wildcards.
    return rows(QStringLiteral("SELECT cbd FROM Table_cbd WHERE substr(cbd, 1, length(?)) = ? ORDER BY rowid"),
                {typed, typed}, [](const QSqlQuery& q) { return text(q, 0); });
}

bool ReferenceDatabase::placeExists(const QString& place, const QString& province)
{
    return anyRow(QStringLiteral("SELECT 1 FROM Table_cbd WHERE cbd = ? AND province = ? LIMIT 1"),
                  {place, province});
}

bool ReferenceDatabase::hasUserPlace(const QString& place)
{
    return anyRow(QStringLiteral("SELECT 1 FROM Table_cbd WHERE cbd = ? AND edit = 1 LIMIT 1"), {place});
}

// Stores the row as a user row, like appendIsbn(), with a blank province or cbdcode as NULL.
bool ReferenceDatabase::appendPlace(const PlaceRow& row)
{
    if (!isOpen() && !open())
        return false;
    return check(m_db->exec(QStringLiteral("INSERT INTO Table_cbd (%1) VALUES (?, ?, ?, ?)").arg(kPlaceColumns),
                            {row.cbd, nullWhenEmpty(row.province), nullWhenEmpty(row.cbdcode), 1}));
}

bool ReferenceDatabase::updateUserPlace(const QString& place, PlaceColumn column, const QString& value)
{
    if (!isOpen() && !open())
        return false;
    return check(m_db->exec(
        QStringLiteral("UPDATE Table_cbd SET %1 = ? WHERE cbd = ? AND edit = 1").arg(placeColumnName(column)),
        {value, place}));
}

bool ReferenceDatabase::deleteUserPlace(const QString& place)
{
    if (!isOpen() && !open())
        return false;
    return check(m_db->exec(QStringLiteral("DELETE FROM Table_cbd WHERE cbd = ? AND edit = 1"), {place}));
}

// No value means no row was found; a row whose texts are null still comes back, with empty texts.
// If several rows match, the one with the lowest rowid wins.
std::optional<SpecialFieldRow> ReferenceDatabase::specialField(const QString& fieldKey, const QString& positionKey)
{
    const QList<SpecialFieldRow> found = rows(
        QStringLiteral("SELECT sel_value, scope FROM specialfield WHERE field = ? AND position = ? "
                       "ORDER BY rowid LIMIT 1"),
        {fieldKey, positionKey}, [](const QSqlQuery& q) {
            return SpecialFieldRow{text(q, 0), text(q, 1)};
        });
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// An unknown code and a row without a name both give an empty text.
QString ReferenceDatabase::libraryName(const QString& numcode)
{
    const QStringList names = rows(QStringLiteral(
                                       "SELECT libname FROM libcode WHERE numcode = ? ORDER BY rowid LIMIT 1"),
                                   {numcode}, [](const QSqlQuery& q) { return text(q, 0); });
    return names.value(0);
}

QList<VocabularyRow> ReferenceDatabase::vocabulary(const QString& fieldKey)
{
    return rows(QStringLiteral("SELECT value, subvalue FROM controlledvol WHERE field = ? ORDER BY rowid"),
                {fieldKey}, [](const QSqlQuery& q) {
                    return VocabularyRow{text(q, 0), text(q, 1)};
                });
}

// Uses a connection of its own and reports through `error` instead of the sink. It stops at the
// first failing statement, such as a table that already exists, and tables created before that
// stay. `error` may be null and is left untouched on success.
bool ReferenceDatabase::createTables(const QString& file, QString* error)
{
    shell::LocalStoreConnection db(nextConnectionName());
    const QStringList statements = {
        QStringLiteral(
            "CREATE TABLE Table_ISBN (isbn TEXT, cbd TEXT, cbs TEXT, PUB_N TEXT, WEB_AD TEXT, edit INTEGER)"),
        QStringLiteral("CREATE TABLE Table_cbd (cbd TEXT, province TEXT, cbdcode TEXT, edit INTEGER)"),
        QStringLiteral("CREATE TABLE specialfield (field TEXT, position TEXT, sel_value TEXT, scope TEXT)"),
        QStringLiteral("CREATE TABLE libcode (numcode TEXT, libname TEXT)"),
        QStringLiteral("CREATE TABLE controlledvol (field TEXT, value TEXT, subvalue TEXT)"),
    };
    bool ok = db.openFile(file);
    for (const QString& sql : statements) {
        if (!ok)
            break;
        ok = db.exec(sql);
    }
    if (!ok && error)
        *error = db.errorText();
    return ok;
}

} // namespace aids
