// The lookup databases the build puts into the program folder: rows a
// cataloguer relies on, a value list for every position of the coded-field
// editor, the tables and columns the readers query, and mkrefdb refusing
// broken tables without leaving a database behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

namespace {

// Both paths come from PROGRAM_FOLDER, which the build must define as a string literal:
// QStringLiteral joins it with the file name at compile time. The tests therefore read the
// databases in that folder, not copies made here.
const QString kReference = QStringLiteral(PROGRAM_FOLDER "/mervodata.mdb");
const QString kPinyin = QStringLiteral(PROGRAM_FOLDER "/ZVQPY.mdb");

// The first column of every row a statement yields, in the order the
// database returns them.
QStringList firstColumn(const QString& path, const QString& statement, const QVariantList& values = {})
{
    // Every value comes back as text, so a count is compared with "0" and a NULL reads like an
    // empty string. A test that cares about NULL has to ask for it in SQL.
    QStringList rows;
    // The name is derived from the path alone, so two calls for the same database must not
    // overlap. Each call removes its connection before it returns, which lets the next one use the
    // name again.
    const QString connection = QStringLiteral("test-") + path;
    {
        // The inner block ends the life of the query and the database handle before removeDatabase
        // runs. Qt warns about a connection still in use when either of them is alive at that
        // point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Without the read-only option SQLite would create an empty file for a wrong path, and the
        // failure would show up later as a missing table instead of a failed open.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_TRUE(db.open()) << path.toStdString();
        QSqlQuery query(db);
        EXPECT_TRUE(query.prepare(statement)) << statement.toStdString();
        // Values are bound by position, counted from 0, so their order must be that of the
        // question marks in the statement.
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        EXPECT_TRUE(query.exec()) << statement.toStdString();
        while (query.next())
            rows.append(query.value(0).toString());
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

std::string joined(const QStringList& rows)
{
    return rows.join(QStringLiteral(" | ")).toStdString();
}

struct SpotRow
{
    // A reference is enough because the cases name the two path constants above, which live as
    // long as the program.
    const QString& database;
    const char* statement;
    const char* value;
    QStringList leading; // the first rows, in order
};

TEST(RefdataDatabases, SpotRowsCarryTheDeliveredValues)
{
    const SpotRow cases[] = {
        {kReference, "SELECT cbdcode FROM Table_cbd WHERE cbd = ?", "北京", {"110000"}},
        {kReference, "SELECT cbdcode FROM Table_cbd WHERE cbd = ?", "重庆", {"500000"}},
        {kReference, "SELECT province FROM Table_cbd WHERE cbd = ?", "石家庄", {"河北省"}},
        {kReference, "SELECT edit FROM Table_cbd WHERE cbd = ?", "上海", {"0"}},
        // Most used reading first.
        {kPinyin, "SELECT py FROM cell WHERE zw = ?", "行", {"xing", "hang"}},
        {kPinyin, "SELECT py FROM cell WHERE zw = ?", "重", {"zhong", "chong"}},
        {kPinyin, "SELECT py FROM cell WHERE zw = ?", "绿", {"lv"}},
        {kPinyin, "SELECT py FROM word WHERE zw = ?", "重庆", {"chong qing"}},
        {kPinyin, "SELECT py FROM word WHERE zw = ?", "银行", {"yin hang"}},
        {kPinyin, "SELECT py FROM word WHERE zw = ?", "绿色", {"lv se"}},
    };
    for (const SpotRow& c : cases) {
        const QStringList rows = firstColumn(c.database, QString::fromUtf8(c.statement),
                                             {QString::fromUtf8(c.value)});
        SCOPED_TRACE(std::string(c.statement) + " " + c.value + ": " + joined(rows));
        // The size is asserted first so that a short result stops here with the rows in the trace.
        // Only the leading rows are then compared: for two expected readings, a third one further
        // down does not fail the case, but a swap of the first two does.
        ASSERT_GE(rows.size(), c.leading.size());
        EXPECT_EQ(rows.mid(0, c.leading.size()), c.leading);
    }
}

TEST(RefdataDatabases, TablesHaveTheColumnsTheReadersQuery)
{
    // Each list starts with the table name, followed by its columns in the order of their
    // declaration. The comparison below is exact, so an added, renamed or moved column fails as
    // well as a missing one.
    const std::pair<const QString&, QStringList> tables[] = {
        {kReference, {"specialfield", "field", "position", "sel_value", "scope"}},
        {kReference, {"Table_ISBN", "isbn", "cbd", "cbs", "PUB_N", "WEB_AD", "edit"}},
        {kReference, {"Table_cbd", "cbd", "province", "cbdcode", "edit"}},
        {kReference, {"libcode", "numcode", "libname"}},
        {kReference, {"controlledvol", "field", "value", "subvalue"}},
        {kPinyin, {"word", "zw", "py"}},
        {kPinyin, {"cell", "zw", "py"}},
    };
    for (const auto& [database, columns] : tables) {
        const QStringList names = firstColumn(database, QStringLiteral("SELECT name FROM pragma_table_info(?)"),
                                              {columns.first()});
        EXPECT_EQ(names, columns.mid(1)) << columns.first().toStdString();
    }
    // Publisher prefixes and library codes are the users' own.
    EXPECT_EQ(firstColumn(kReference, QStringLiteral("SELECT count(*) FROM Table_ISBN")), QStringList{"0"});
    EXPECT_EQ(firstColumn(kReference, QStringLiteral("SELECT count(*) FROM libcode")), QStringList{"0"});
    // Every key of the popup menu offers the free-wording entry.
    EXPECT_EQ(firstColumn(kReference, QStringLiteral("SELECT DISTINCT field FROM controlledvol WHERE field NOT IN "
                                                     "(SELECT field FROM controlledvol WHERE value = '自拟')")),
              QStringList());
}

// A place of publication is looked up by its name: no row holds a grouping of
// the division list ("市", "县", "市辖区") in its place.
TEST(RefdataDatabases, EveryPlaceRowNamesAPlace)
{
    // The statement selects the offending rows, code and name together, so a failure prints which
    // places are wrong instead of only a count.
    EXPECT_EQ(firstColumn(kReference,
                          QStringLiteral(
                              "SELECT cbdcode || ' ' || cbd FROM Table_cbd WHERE length(cbd) < 2 "
                              "OR cbd LIKE '%辖%' OR cbd IN ('市', '县', '区') OR cbd LIKE '%行政区划'")),
              QStringList());
}

// The position keys of the coded-field editor's caption sets, by field key.
const std::pair<const char*, const char*> kEditorPositions[] = {
    {"0080", "00-05 06 07-10 11-14 15-17 18-21 22 23 24-27 28 29 30 31 32 33 34 35-37 38 39"},
    {"0081", "00-05 06 07-10 11-14 15-17 18 19 20 21 22 23 24 25-27 28 29 30-32 33 34 35-37 38 39"},
    {"00811", "00-05 06 07-10 11-14 15-17 18 19 20 21 22 23 24 25-27 28 29 30-32 33 34 35-37 38 39"},
    {"0082", "00-05 06 07-10 11-14 15-17 18-19 20 21 22 23 24-29 30-31 32-34 35-37 38 39"},
    {"0083", "00-05 06 07-10 11-14 15-17 18-21 22-23 24 25 26-27 28 29 30 31 32 33-34 35-37 38 39"},
    {"0084", "00-05 06 07-10 11-14 15-17 18-20 21 22 23-27 28 29 30-32 33 34 35-37 38 39"},
    {"0085", "00-05 06 07-10 11-14 15-17 18-21 22 23-25 26 27 28 29-34 35-37 38 39"},
    {"100a0", "0-7 8 9-12 13-16 17-19 20 21 22-24 25 26-29 30-33 34-35"},
    {"105a0", "0-3 4-7 8 9 10 11 12"},
    {"106a0", "0"},
    {"110a1", "0 1 2 3 4-6 7 8 9 10"},
    {"115a4", "0 1-3 4 5 6 7 8 9 10 11-14 15 16 17 18 19"},
    {"115b4", "0 1 2 3 4 5 6 7 8 9-14"},
    {"116a4", "0 1 2 3 4-9 10-15 16-17"},
    {"120a3", "0 1 2 3-6 7-8 9-12"},
    {"121a3", "0 1-2 3-4 5 6 7 8"},
    {"121b3", "0 1 2-3 4 5 6 7"},
    {"125a2", "0 1"},
    {"125b2", "0-1"},
    {"126a2", "0 1 2 3 4 5 6 7-12 13 14"},
    {"126b2", "0 1 2"},
    {"128a2", "0-1"},
    {"128b2", "0-1 2-3"},
    {"128c2", "0-1 2-3"},
    {"130a4", "0 1 2 3 4-6 7 8 9 10"},
    {"192a2", "0-1"},
    {"192b2", "0-1 2-3"},
    {"192c2", "0-1 2-3"},
};

int positionWidth(const QString& position)
{
    // A single position such as "22" splits into one part that is both first and last, giving 1.
    // For "07-10" the result is 10 - 7 + 1 = 4; toInt reads in base ten, so the leading zero does
    // no harm.
    const QStringList ends = position.split(QLatin1Char('-'));
    return ends.last().toInt() - ends.first().toInt() + 1;
}

// What is wrong with a value list, or nothing: each item a code no wider
// than the position, a blank and its explanation; "no attempt" items last.
QString listFault(const QString& selValue, int width)
{
    // Once an item made up of "|" has been seen, each later item must be of that kind too.
    bool unsetSeen = false;
    // The comma separates items, so an explanation cannot hold one: the text after it would be
    // judged as an item of its own.
    for (const QString& item : selValue.split(QLatin1Char(','))) {
        // The index of the first blank is also the length of the code. The test below thus refuses
        // an item without a blank (-1), one without a code (0), one that ends at its blank, and a
        // code longer than the position. A shorter code passes.
        const qsizetype blank = item.indexOf(QLatin1Char(' '));
        if (blank <= 0 || blank == item.size() - 1 || blank > width)
            return QStringLiteral("item \"%1\" is no code of at most %2 characters with its explanation")
                .arg(item)
                .arg(width);
        // The code counts as unset when all its characters are "|": for "||| text" the blank is at
        // 3 and three bars are counted. A code such as "|a" has one bar in two characters and is
        // an ordinary one.
        const bool unset = item.left(blank).count(QLatin1Char('|')) == blank;
        if (unsetSeen && !unset)
            return QStringLiteral("item \"%1\" follows a \"|\" item").arg(item);
        unsetSeen = unsetSeen || unset;
    }
    return {};
}

TEST(RefdataDatabases, EveryEditorPositionHasAValueRow)
{
    // A NULL sel_value would make the whole concatenation NULL and lose the scope, hence the
    // coalesce. The tab joins both columns into the single one that firstColumn returns.
    const QString statement = QStringLiteral(
        "SELECT coalesce(sel_value, '') || char(9) || scope FROM specialfield "
        "WHERE field = ? AND position = ?");
    for (const auto& [field, positions] : kEditorPositions) {
        // Positions are matched as text, so the keys must be spelled as in the database: "00-05"
        // with leading zeros for some fields, "0-7" without them for others.
        for (const QString& position : QString::fromLatin1(positions).split(QLatin1Char(' '))) {
            SCOPED_TRACE(std::string(field) + " (" + position.toStdString() + ")");
            const QStringList rows = firstColumn(kReference, statement, {QString::fromLatin1(field), position});
            // Exactly one row is required: none would leave the position without a definition, and
            // two would leave open which one counts.
            ASSERT_EQ(rows.size(), 1);
            const QString selValue = rows.first().section(QLatin1Char('\t'), 0, 0);
            const QString scope = rows.first().section(QLatin1Char('\t'), 1);
            ASSERT_FALSE(scope.isEmpty());
            if (selValue.isEmpty())
                EXPECT_EQ(scope, QStringLiteral("$n$")) << "a position without a list is typed freely";
            else
                EXPECT_EQ(listFault(selValue, positionWidth(position)), QString());
        }
    }
}

// mkrefdb run on table files written into a temporary folder.
struct MkrefdbRun
{
    // The starting value differs from both exit codes the tests expect, 0 and 1.
    int exitCode = -1;
    QString errors;
    bool wroteDatabase = false;
};

// The tables are written into dir, the database is dir/out.mdb.
MkrefdbRun runMkrefdb(const QTemporaryDir& dir, const QList<std::pair<QString, QByteArray>>& files)
{
    QStringList args{QStringLiteral("-o"), dir.filePath(QStringLiteral("out.mdb"))};
    // Each QFile is closed at the end of its turn, so the bytes are on disk before mkrefdb starts.
    // The file names matter, because the program takes the table name from them.
    for (const auto& [name, bytes] : files) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        args.append(file.fileName());
    }
    QProcess process;
    process.start(QStringLiteral(MKREFDB), args);
    EXPECT_TRUE(process.waitForFinished(120000));
    MkrefdbRun run{process.exitCode(), QString::fromUtf8(process.readAllStandardError()),
                   QFile::exists(dir.filePath(QStringLiteral("out.mdb")))};
    // A leftover out.mdb.part counts as a written database too, so a refused run must also clear
    // away its unfinished file.
    run.wroteDatabase = run.wroteDatabase || QFile::exists(dir.filePath(QStringLiteral("out.mdb.part")));
    return run;
}

// One sound table, given in each run so that the complaint can only concern the other file or its
// absence.
const QByteArray kWordTable = "# heading\nzw\tpy\n重庆\tchong qing\n";

TEST(Mkrefdb, RefusesBrokenTablesAndWritesNothing)
{
    const struct
    {
        // The number after the file name in a message counts the lines of the file, heading
        // included: in the first case the heading is 1, the column names 2 and the short row 3.
        // The UTF-8 case breaks off a three-byte character after two bytes.
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"cell.tsv", "# heading\nzw\tpy\n行\n", "cell.tsv:3: 1 cells where 2 columns are named"},
        {"cell.tsv", "zw\tpinyin\n", "cell.tsv:1: column \"pinyin\""},
        {"cell.tsv", "zw\n", "cell.tsv:1: cell has 2 columns"},
        {"cell.tsv", "zw\tpy\n\xE8\xA1\n", "cell.tsv: not UTF-8"},
        {"cell.tsv", "# only a heading\n", "no line names the columns"},
        {"cells.tsv", "zw\tpy\n", "no table is named cells"},
        {"Table_cbd.tsv", "cbd\tprovince\tcbdcode\tedit\n北京\t北京市\t110000\tno\n", "not a number"},
        // A table of the other database.
        {"libcode.tsv", "numcode\tlibname\n", "belongs to another database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh folder for each case, so that no database or table file of an earlier one can
        // influence the result.
        QTemporaryDir dir;
        const MkrefdbRun run = runMkrefdb(dir, {{QStringLiteral("word.tsv"), kWordTable},
                                                {QString::fromLatin1(c.name), c.bytes}});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message))) << run.errors.toStdString();
        EXPECT_FALSE(run.wroteDatabase);
    }
    QTemporaryDir dir;
    const MkrefdbRun missing = runMkrefdb(dir, {{QStringLiteral("word.tsv"), kWordTable}});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errors.contains(QStringLiteral("no file gives the table cell")))
        << missing.errors.toStdString();
    EXPECT_FALSE(missing.wroteDatabase);
}

TEST(Mkrefdb, KeepsTheOrderOfReadingsAndEmptyCellsAsNull)
{
    QTemporaryDir dir;
    // The readings of the two characters are interleaved on purpose: they come back in the right
    // order only if the rows keep the order of the file. The last row has an empty second cell.
    const MkrefdbRun run = runMkrefdb(dir, {{QStringLiteral("word.tsv"), kWordTable},
                                            {QStringLiteral("cell.tsv"),
                                             "zw\tpy\n行\txing\n乐\tle\n行\thang\n乐\tyue\n空\t\n"}});
    // Asserted, since the queries below need the database that only a successful run leaves.
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString out = dir.filePath(QStringLiteral("out.mdb"));
    EXPECT_EQ(firstColumn(out, QStringLiteral("SELECT py FROM cell WHERE zw = ?"), {QStringLiteral("行")}),
              (QStringList{"xing", "hang"}));
    EXPECT_EQ(firstColumn(out, QStringLiteral("SELECT count(*) FROM cell WHERE py IS NULL")), QStringList{"1"});
    EXPECT_EQ(firstColumn(out, QStringLiteral("SELECT py FROM word WHERE zw = ?"), {QStringLiteral("重庆")}),
              QStringList{"chong qing"});
}

} // namespace
