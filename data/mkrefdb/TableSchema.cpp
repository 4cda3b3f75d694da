#include "TableSchema.h"

namespace mkrefdb {

namespace {

Column text(const char* name)
{
    return {QString::fromLatin1(name), ColumnType::Text};
}
Column number(const char* name)
{
    return {QString::fromLatin1(name), ColumnType::Integer};
}

QList<TableSchema> makeTables()
{
    const QString reference = QStringLiteral("reference");
    const QString pinyin = QStringLiteral("pinyin");
    return {
        {reference,
         QStringLiteral("specialfield"),
         {text("field"), text("position"), text("sel_value"), text("scope")},
         {{QStringLiteral("field"), QStringLiteral("position")}}},
        {reference,
         QStringLiteral("Table_ISBN"),
         {text("isbn"), text("cbd"), text("cbs"), text("PUB_N"), text("WEB_AD"), number("edit")},
         {{QStringLiteral("isbn")}}},
        {reference,
         QStringLiteral("Table_cbd"),
         {text("cbd"), text("province"), text("cbdcode"), number("edit")},
         {{QStringLiteral("cbd")}}},
        {reference, QStringLiteral("libcode"), {text("numcode"), text("libname")}, {{QStringLiteral("numcode")}}},
        {reference,
         QStringLiteral("controlledvol"),
         {text("field"), text("value"), text("subvalue")},
         {{QStringLiteral("field")}}},
        // Rows of one word keep the order of the file (most used reading first):
        // an index on the word alone returns them in insertion order.
        {pinyin, QStringLiteral("word"), {text("zw"), text("py")}, {{QStringLiteral("zw")}}},
        {pinyin, QStringLiteral("cell"), {text("zw"), text("py")}, {{QStringLiteral("zw")}}},
    };
}

} // namespace

int TableSchema::columnIndex(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QList<TableSchema>& allTables()
{
    static const QList<TableSchema> tables = makeTables();
    return tables;
}

const TableSchema* findTable(const QString& name)
{
    for (const TableSchema& table : allTables())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

QStringList tablesOf(const QString& database)
{
    QStringList names;
    for (const TableSchema& table : allTables())
        if (table.database == database)
            names.append(table.name);
    return names;
}

} // namespace mkrefdb
