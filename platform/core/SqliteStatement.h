#pragma once
// One prepared SQLite statement on the connection Qt SQL opened, for the settings
// store's hot paths: a first-start import writes tens of thousands of values and
// a check reads a whole format's field definitions, where QSqlQuery's per-bind
// and per-row work (a parameter name built per bind, a cached QVariant row,
// text converted to UTF-16 by SQLite) cost several times what SQLite itself does.
// Owns the statement; the connection must outlive it. Text is bound and read as
// UTF-8, the file's own encoding. Trusts its SQL (fixed texts of the store).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QSqlDatabase;
class QSqlError;

namespace platform {

class SqliteStatement
{
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False (with error()) when the statement cannot be prepared.
    bool prepare(sqlite3* db, const char* sql);
    void finalize();
    bool isPrepared() const { return m_statement != nullptr; }

    void bindNull(int index); // 1-based, as SQLite counts
    void bindInt(int index, qint64 value);
    void bindText(int index, const QString& text);
    // The caller's own UTF-16 text and bytes, as Qt SQL binds a QString and a
    // QByteArray (a null one as NULL); both must stay alive until the statement
    // has run.
    void bindString(int index, const QString& text);
    void bindBytes(int index, const QByteArray& bytes);
    // Runs to the next row: true when there is one; false at the end or on an
    // error (failed() tells which).
    bool next();
    // Runs a statement that returns no rows; false on an error.
    bool run();
    bool failed() const { return m_failed; }
    // Ends the run and drops the bindings, so that no read lock stays behind.
    void reset();

    qint64 intAt(int column) const;
    QString textAt(int column) const;
    // The text's UTF-8 bytes, valid until the next step or reset.
    QByteArrayView bytesAt(int column) const;
    qint64 lastInsertId() const;
    // SQLite's message, worded as Qt SQL words a failed step.
    QString error() const;
    // The same as the error Qt SQL reports for a failed step, with SQLite's code.
    QSqlError sqlError() const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    bool m_failed = false;
    // The bound texts' bytes, one buffer per parameter, kept until its next bind.
    std::vector<QByteArray> m_text;
};

// The connection under a QSqlDatabase opened with the QSQLITE driver; nullptr
// for any other driver.
sqlite3* sqliteHandle(const QSqlDatabase& db);

} // namespace platform
