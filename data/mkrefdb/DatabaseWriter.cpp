#include "DatabaseWriter.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace mkrefdb {

namespace {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString createStatement(const TableSchema& schema)
{
    QStringList columns;
    for (const Column& column : schema.columns)
        columns.append(
            quoted(column.name)
            + (column.type == ColumnType::Integer ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT")));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(schema.name), columns.join(QStringLiteral(", ")));
}

QString insertStatement(const TableSchema& schema)
{
    QStringList names;
    QStringList marks;
    for (const Column& column : schema.columns) {
        names.append(quoted(column.name));
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(schema.name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QStringList indexStatements(const TableSchema& schema)
{
    QStringList statements;
    for (int i = 0; i < schema.indexes.size(); ++i) {
        QStringList columns;
        for (const QString& column : schema.indexes[i])
            columns.append(quoted(column));
        statements.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                              .arg(quoted(schema.name + QStringLiteral("_by_") + schema.indexes[i].join(u'_')),
                                   quoted(schema.name), columns.join(QStringLiteral(", "))));
    }
    return statements;
}

bool run(QSqlQuery& query, const QString& statement, QString* error)
{
    if (query.exec(statement))
        return true;
    *error = query.lastError().text();
    return false;
}

bool fillTable(QSqlDatabase& db, const TsvTable& table, QString* error)
{
    QSqlQuery query(db);
    if (!run(query, createStatement(table.schema()), error) || !db.transaction()) {
        if (error->isEmpty())
            *error = db.lastError().text();
        return false;
    }
    if (!query.prepare(insertStatement(table.schema()))) {
        *error = query.lastError().text();
        return false;
    }
    for (const QList<QVariant>& row : table.rows()) {
        for (int i = 0; i < row.size(); ++i)
            query.bindValue(i, row[i]);
        if (!query.exec()) {
            *error = query.lastError().text();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        return false;
    }
    for (const QString& statement : indexStatements(table.schema()))
        if (!run(query, statement, error))
            return false;
    return true;
}

} // namespace

bool DatabaseWriter::write(const QList<TsvTable>& tables, QString* error)
{
    const QString part = m_path + QStringLiteral(".part");
    QFile::remove(part);
    const QString connection = QStringLiteral("mkrefdb-") + m_path;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(part);
        if (!db.open())
            *error = db.lastError().text();
        else
            ok = writeAll(connection, tables, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (ok) {
        QFile::remove(m_path);
        ok = QFile::rename(part, m_path);
        if (!ok)
            *error = QStringLiteral("cannot rename %1 to %2").arg(part, m_path);
    }
    if (!ok) {
        QFile::remove(part);
        *error = m_path + QStringLiteral(": ") + *error;
    }
    return ok;
}

bool DatabaseWriter::writeAll(const QString& connection, const QList<TsvTable>& tables, QString* error)
{
    QSqlDatabase db = QSqlDatabase::database(connection);
    for (const TsvTable& table : tables)
        if (!fillTable(db, table, error)) {
            *error = table.schema().name + QStringLiteral(": ") + *error;
            return false;
        }
    return true;
}

} // namespace mkrefdb
