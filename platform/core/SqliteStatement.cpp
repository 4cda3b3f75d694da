/*
 * Wraps one sqlite3_stmt through its cycle: prepare, bind the parameters, step with next or run,
 * read the row's columns, then reset before binding again, because SQLite refuses a bind on a
 * statement that was stepped and not reset. Errors and the last row id are read from the
 * connection, which other statements may share.
 */
#include "platform/core/SqliteStatement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringEncoder>
#include <QVariant>

#include <sqlite3.h>

namespace platform {

SqliteStatement::~SqliteStatement()
{
    finalize();
}

bool SqliteStatement::prepare(sqlite3* db, const char* sql)
{
    finalize();
    m_db = db;
    m_failed = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK;
    if (m_failed) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    return !m_failed;
}

void SqliteStatement::finalize()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
    // Cleared so that a second finalize, such as the destructor's, does nothing.
    m_statement = nullptr;
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

void SqliteStatement::bindInt(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bindText(int index, const QString& text)
{
    // The bytes stay in this object until the next bind of the slot, so SQLite
    // need not copy them; the buffer's capacity is reused from value to value.
    if (index < 1)
        return;
    // Growing the vector moves the QByteArray objects but not their heap data, so pointers already
    // bound for other slots stay valid.
    if (m_text.size() < size_t(index))
        m_text.resize(size_t(index));
    QByteArray& bytes = m_text[size_t(index - 1)];
    // One UTF-16 unit takes at most three bytes in UTF-8 (a surrogate pair takes four for its
    // two), so 10 units need at most 30.
    if (bytes.size() < text.size() * 3)
        bytes.resize(text.size() * 3);
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const char* end = encoder.appendToBuffer(bytes.data(), text);
    // The buffer may be longer than this text, so the length comes from the encoder's end: "abc"
    // in a 30-byte buffer binds 3 bytes.
    sqlite3_bind_text(m_statement, index, bytes.constData(), int(end - bytes.constData()), SQLITE_STATIC);
}

void SqliteStatement::bindString(int index, const QString& text)
{
    if (text.isNull())
        sqlite3_bind_null(m_statement, index);
    else
        sqlite3_bind_text16(m_statement, index, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
}

void SqliteStatement::bindBytes(int index, const QByteArray& bytes)
{
    if (bytes.isNull())
        sqlite3_bind_null(m_statement, index);
    else
        sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

bool SqliteStatement::next()
{
    const int result = sqlite3_step(m_statement);
    // Reaching the end is no failure, which lets run() accept a statement without rows.
    m_failed = result != SQLITE_ROW && result != SQLITE_DONE;
    return result == SQLITE_ROW;
}

bool SqliteStatement::run()
{
    next();
    return !m_failed;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

qint64 SqliteStatement::intAt(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::textAt(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // Asked after sqlite3_column_text, which may convert the value, so that the size counts the
    // UTF-8 form.
    const int size = sqlite3_column_bytes(m_statement, column);
    // An empty text reads as an empty, not a null, string, as through Qt SQL.
    return size > 0 ? QString::fromUtf8(text, size) : QString(QLatin1String(""));
}

QByteArrayView SqliteStatement::bytesAt(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

qint64 SqliteStatement::lastInsertId() const
{
    // The connection keeps this number, so an insert by another statement on it replaces it.
    return sqlite3_last_insert_rowid(m_db);
}

QString SqliteStatement::error() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" Unable to fetch row");
}

QSqlError SqliteStatement::sqlError() const
{
    return QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(m_db)),
                     QSqlError::ConnectionError, QString::number(sqlite3_extended_errcode(m_db)));
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer as its value, so constData() is the address of a sqlite3*;
    // the type name check above makes this cast valid.
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace platform
