#pragma once
// One table read from a UTF-8 tab-separated file: lines starting with "#" are
// remarks (the generator's heading), the first other line names the columns,
// every further line is a row with exactly one cell per column. It owns the
// cells, already typed for the table's schema: an empty cell is a null value,
// a number column holds a decimal integer. It trusts nothing in the file:
// broken UTF-8, a stray column name, a short or long row or a bad number is an
// error that names the file and line.

#include "TableSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace mkrefdb {

class TsvTable
{
public:
    // Reads path as the table named by the file's base name; false with
    // error set when the file cannot be used.
    bool read(const QString& path, QString* error);

    const TableSchema& schema() const { return *m_schema; }
    // Rows with one value per schema column, in schema order.
    const QList<QList<QVariant>>& rows() const { return m_rows; }

private:
    bool readLines(QStringList* lines, QString* error) const;
    QString tableName(const QStringList& lines) const;
    bool readTable(const QStringList& lines, QString* error);
    bool readHeader(const QStringList& names, QString* error);
    bool readRow(const QStringList& cells, QList<QVariant>* row, QString* error) const;
    QString placed(int line, const QString& what) const;

    QString m_path;
    const TableSchema* m_schema = nullptr;
    QList<int> m_order; // schema column of each file column
    QList<QList<QVariant>> m_rows;
};

} // namespace mkrefdb
