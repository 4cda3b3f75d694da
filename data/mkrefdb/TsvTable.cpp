#include "TsvTable.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace mkrefdb {

namespace {

QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString TsvTable::placed(int line, const QString& what) const
{
    return QStringLiteral("%1:%2: %3").arg(m_path).arg(line).arg(what);
}

// The table a file fills: the one a "# table: NAME" comment names, else the
// file's own base name.
QString TsvTable::tableName(const QStringList& lines) const
{
    const QLatin1String directive("# table:");
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1Char('#')))
            break;
        if (line.startsWith(directive))
            return line.mid(directive.size()).trimmed();
    }
    return QFileInfo(m_path).completeBaseName();
}

bool TsvTable::read(const QString& path, QString* error)
{
    m_path = path;
    m_rows.clear();
    QStringList lines;
    if (!readLines(&lines, error))
        return false;
    const QString name = tableName(lines);
    m_schema = findTable(name);
    if (!m_schema) {
        *error = QStringLiteral("%1: no table is named %2").arg(path, name);
        return false;
    }
    return readTable(lines, error);
}

bool TsvTable::readLines(QStringList* lines, QString* error) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        *error = QStringLiteral("%1: not UTF-8").arg(m_path);
        return false;
    }
    *lines = splitLines(text);
    return true;
}

bool TsvTable::readTable(const QStringList& lines, QString* error)
{
    bool header = true;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        QString what;
        QList<QVariant> row;
        const bool ok = header ? readHeader(cells, &what) : readRow(cells, &row, &what);
        if (!ok) {
            *error = placed(i + 1, what);
            return false;
        }
        if (!header)
            m_rows.append(row);
        header = false;
    }
    if (header) {
        *error = QStringLiteral("%1: no line names the columns").arg(m_path);
        return false;
    }
    return true;
}

bool TsvTable::readHeader(const QStringList& names, QString* error)
{
    m_order.clear();
    for (const QString& name : names) {
        const int column = m_schema->columnIndex(name);
        if (column < 0 || m_order.contains(column)) {
            *error =
                QStringLiteral("column \"%1\" is not a column of %2 or is named twice").arg(name, m_schema->name);
            return false;
        }
        m_order.append(column);
    }
    if (m_order.size() != m_schema->columns.size()) {
        *error = QStringLiteral("%1 has %2 columns, the line names %3")
                     .arg(m_schema->name)
                     .arg(m_schema->columns.size())
                     .arg(m_order.size());
        return false;
    }
    return true;
}

bool TsvTable::readRow(const QStringList& cells, QList<QVariant>* row, QString* error) const
{
    if (cells.size() != m_order.size()) {
        *error = QStringLiteral("%1 cells where %2 columns are named").arg(cells.size()).arg(m_order.size());
        return false;
    }
    row->fill(QVariant(), m_order.size());
    for (int i = 0; i < cells.size(); ++i) {
        const Column& column = m_schema->columns[m_order[i]];
        if (cells[i].isEmpty())
            continue;
        if (column.type == ColumnType::Integer) {
            bool ok = false;
            const qlonglong value = cells[i].toLongLong(&ok);
            if (!ok) {
                *error = QStringLiteral("column %1 holds \"%2\", not a number").arg(column.name, cells[i]);
                return false;
            }
            (*row)[m_order[i]] = value;
        } else {
            (*row)[m_order[i]] = cells[i];
        }
    }
    return true;
}

} // namespace mkrefdb
