#include "shell/LocalStoreConnection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace shell {

LocalStoreConnection::LocalStoreConnection(const QString& name) : m_name(name)
{
}

LocalStoreConnection::~LocalStoreConnection()
{
    close();
}

bool LocalStoreConnection::openFile(const QString& file)
{
    close();
    clearError();
    if (QSqlDatabase::contains(m_name))
        return fail(LocalStoreError::Failed,
                    QStringLiteral("connection %1 is in use by another store").arg(m_name));
    m_ownsConnection = true;
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    database.setDatabaseName(file);
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!database.open()) {
        fail(database.lastError());
        if (m_error == LocalStoreError::Failed)
            m_error = LocalStoreError::NotADatabase;
        return false;
    }
    m_open = true;
    return true;
}

void LocalStoreConnection::close()
{
    m_open = false;
    m_transactionDepth = 0;
    if (!m_ownsConnection)
        return;
    m_ownsConnection = false;
    {
        QSqlDatabase database = QSqlDatabase::database(m_name, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase LocalStoreConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

void LocalStoreConnection::clearError()
{
    m_error = LocalStoreError::None;
    m_errorText.clear();
}

bool LocalStoreConnection::fail(LocalStoreError kind, const QString& text)
{
    m_error = kind;
    m_errorText = text;
    return false;
}

bool LocalStoreConnection::fail(const QSqlError& e)
{
    return fail(classify(e), e.text());
}

bool LocalStoreConnection::ready()
{
    clearError();
    if (!m_open)
        return fail(LocalStoreError::NotADatabase, QStringLiteral("the local store is not open"));
    return true;
}

bool LocalStoreConnection::exec(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql))
        return fail(q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return fail(q.lastError());
    return true;
}

bool LocalStoreConnection::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db());
    return exec(q, sql, values);
}

bool LocalStoreConnection::transaction(const std::function<bool()>& change)
{
    if (!ready())
        return false;
    if (m_transactionDepth > 0)
        return change();
    QSqlDatabase database = db();
    // The write lock is taken at the start: a change that reads before it
    // writes (the next record number) would otherwise meet another program's
    // change half way and fail at once, where the busy wait now lets it queue.
    QSqlQuery begin(database);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(begin.lastError());
    begin.finish();
    ++m_transactionDepth;
    const bool changed = change();
    --m_transactionDepth;
    if (!changed) {
        database.rollback();
        return false;
    }
    if (!database.commit()) {
        fail(database.lastError());
        database.rollback();
        return false;
    }
    return true;
}

LocalStoreError LocalStoreConnection::classify(const QSqlError& e)
{
    if (!e.isValid())
        return LocalStoreError::None;
    // SQLite's primary result codes (an extended code keeps its primary one in the low byte).
    constexpr int kCorrupt = 11;
    constexpr int kCannotOpen = 14;
    constexpr int kNotADatabase = 26;
    const int code = e.nativeErrorCode().toInt() & 0xff;
    const QString msg = e.databaseText().toLower();
    if (code == kNotADatabase || code == kCorrupt || code == kCannotOpen
        || msg.contains(QLatin1String("not a database")))
        return LocalStoreError::NotADatabase;
    if (msg.contains(QLatin1String("no such table")))
        return LocalStoreError::MissingTable;
    if (msg.contains(QLatin1String("unique constraint")))
        return LocalStoreError::DuplicateKey;
    // Qt reports every failed step of a statement as a connection error, a
    // refused value included; only a connection that failed without a code of
    // its own is taken as no database.
    if (e.type() == QSqlError::ConnectionError && e.nativeErrorCode().isEmpty())
        return LocalStoreError::NotADatabase;
    return LocalStoreError::Failed;
}

} // namespace shell
