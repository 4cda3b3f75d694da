#pragma once
// The tables of the two lookup databases the program reads beside itself (the
// reference database and the pinyin database): their names, columns, column
// types and the indexes that serve the readers' lookups. Owns nothing but
// constant data; the names are the ones the readers query.

#include <QList>
#include <QString>
#include <QStringList>

namespace mkrefdb {

enum class ColumnType { Text, Integer };

struct Column
{
    QString name;
    ColumnType type = ColumnType::Text;
};

struct TableSchema
{
    QString database; // "reference" or "pinyin"
    QString name;
    QList<Column> columns;
    QList<QStringList> indexes; // columns of each index, in order

    int columnIndex(const QString& column) const;
};

// Every table of both databases.
const QList<TableSchema>& allTables();
// The table of that name (matched without regard to case), or null.
const TableSchema* findTable(const QString& name);
// The names of the tables of one database.
QStringList tablesOf(const QString& database);

} // namespace mkrefdb
