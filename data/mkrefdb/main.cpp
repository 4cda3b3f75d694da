// mkrefdb -o DATABASE TABLE.tsv...
//
// Builds one of the lookup databases the program reads beside itself (the
// reference database or the pinyin database) from the UTF-8 tables the data
// generators write, one file per table named after it. The files must give
// every table of one database, each once; anything wrong is reported as
// "mkrefdb: FILE:LINE: TEXT" with exit status 1 and no database is written.

#include "DatabaseWriter.h"
#include "TableSchema.h"
#include "TsvTable.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString& what)
{
    std::fprintf(stderr, "mkrefdb: %s\n", what.toUtf8().constData());
    return 1;
}

bool parseArguments(const QStringList& args, QString* output, QStringList* files)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-o") && i + 1 < args.size())
            *output = args[++i];
        else if (args[i].startsWith(QLatin1Char('-')))
            return false;
        else
            files->append(args[i]);
    }
    return !output->isEmpty() && !files->isEmpty();
}

// Every table of the first file's database, each once, and no other.
bool checkComplete(const QList<mkrefdb::TsvTable>& tables, QString* error)
{
    const QString database = tables.first().schema().database;
    QSet<QString> given;
    for (const mkrefdb::TsvTable& table : tables) {
        const QString& name = table.schema().name;
        if (table.schema().database != database || given.contains(name)) {
            *error = QStringLiteral("table %1 is given twice or belongs to another database").arg(name);
            return false;
        }
        given.insert(name);
    }
    for (const QString& name : mkrefdb::tablesOf(database))
        if (!given.contains(name)) {
            *error = QStringLiteral("no file gives the table %1").arg(name);
            return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString output;
    QStringList files;
    if (!parseArguments(app.arguments(), &output, &files)) {
        std::fprintf(stderr, "usage: mkrefdb -o DATABASE TABLE.tsv...\n");
        return 2;
    }
    QList<mkrefdb::TsvTable> tables;
    QString error;
    for (const QString& file : files) {
        mkrefdb::TsvTable table;
        if (!table.read(file, &error))
            return fail(error);
        tables.append(table);
    }
    if (!checkComplete(tables, &error))
        return fail(error);
    if (!mkrefdb::DatabaseWriter(output).write(tables, &error))
        return fail(error);
    return 0;
}
