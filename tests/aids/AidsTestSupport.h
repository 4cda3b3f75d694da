#pragma once
// Small reference and pinyin databases for the aids' tests: a program folder
// with a shipped mervodata.mdb (the five tables, rows added by the test) and a
// user data folder for the working copy, both in a temporary folder.

#include "aids/ReferenceDatabase.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <ostream>
#include <stdexcept>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace aidstest {

// Runs one statement with bound values on a database file.
inline void runSql(const QString& file, const QString& sql, const QVariantList& values = {})
{
    static int serial = 0;
    const QString name = QStringLiteral("aidstest_%1").arg(++serial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    }
    QSqlDatabase::removeDatabase(name);
}

struct ReferenceFixture
{
    QTemporaryDir dir;
    aids::ReferenceFiles files;

    ReferenceFixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("program"));
        files = aids::ReferenceFiles::inFolders(dir.filePath(QStringLiteral("program")),
                                                dir.filePath(QStringLiteral("data")));
        aids::ReferenceDatabase::createTables(files.shipped);
    }
    void shipped(const QString& sql, const QVariantList& values = {}) { runSql(files.shipped, sql, values); }
    void addIsbn(const QString& isbn, const QString& place, const QString& publisher, int edit = 0)
    {
        shipped(QStringLiteral("INSERT INTO Table_ISBN (isbn, cbd, cbs, edit) VALUES (?, ?, ?, ?)"),
                {isbn, place, publisher, edit});
    }
    void addPlace(const QString& place, const QString& province, const QString& code, int edit = 0)
    {
        shipped(QStringLiteral("INSERT INTO Table_cbd (cbd, province, cbdcode, edit) VALUES (?, ?, ?, ?)"),
                {place, province, code, edit});
    }
    void addSpecial(const QString& field, const QString& position, const QString& selValue, const QString& scope)
    {
        shipped(QStringLiteral("INSERT INTO specialfield (field, position, sel_value, scope) VALUES (?, ?, ?, ?)"),
                {field, position, selValue, scope});
    }
};

} // namespace aidstest

namespace aidstest {

// A pinyin database with the two tables; readings are added by the test.
struct PinyinFixture
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("ZVQPY.mdb"));

    PinyinFixture()
    {
        runSql(file, QStringLiteral("CREATE TABLE word (zw TEXT, py TEXT)"));
        runSql(file, QStringLiteral("CREATE TABLE cell (zw TEXT, py TEXT)"));
    }
    void word(const QString& zw, const QString& py)
    {
        runSql(file, QStringLiteral("INSERT INTO word (zw, py) VALUES (?, ?)"), {zw, py});
    }
    void cell(const QString& zw, const QString& py)
    {
        runSql(file, QStringLiteral("INSERT INTO cell (zw, py) VALUES (?, ?)"), {zw, py});
    }
};

} // namespace aidstest
