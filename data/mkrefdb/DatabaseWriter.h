#pragma once
// Writes a lookup database as a fresh SQLite file through Qt SQL: one table
// per TsvTable, created with the schema's names and types, filled in one
// transaction with bound values, then indexed. It owns the connection while
// it writes. The rows are trusted as TsvTable typed them; the file appears
// under its name only when every table was written, so a failed run leaves
// no half-filled database behind.

#include "TsvTable.h"

#include <QList>
#include <QString>

namespace mkrefdb {

class DatabaseWriter
{
public:
    explicit DatabaseWriter(QString path) : m_path(std::move(path)) {}

    // False with error set when the file cannot be written.
    bool write(const QList<TsvTable>& tables, QString* error);

private:
    bool writeAll(const QString& connection, const QList<TsvTable>& tables, QString* error);

    QString m_path;
};

} // namespace mkrefdb
