/*
 * Keeps the search history in table_SHis, newest first. Recording a search deletes the rows with
 * the same type, word and database before inserting the new one, so that a repeated search moves
 * to the top instead of piling up. Order rests on the date and time texts alone, in rows() as in
 * trim().
 */
#include "shell/LocalSearchHistoryTable.h"

#include "shell/LocalStoreConnection.h"
#include "shell/LocalStoreValues.h"

namespace shell {

using namespace storevalues;

QStringList LocalSearchHistoryTable::schema()
{
    // The checks fix the width of both texts, which makes their text order the order in time that
    // the index and the queries use.
    return {QStringLiteral(
                "CREATE TABLE table_SHis ("
                " stype TEXT,"
                " sword TEXT,"
                " dbname TEXT,"
                " cdate TEXT CHECK (cdate IS NULL OR cdate GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'),"
                " ctime TEXT CHECK (ctime IS NULL OR ctime GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'))"),
            QStringLiteral("CREATE INDEX table_SHis_newest ON table_SHis (cdate, ctime)")};
}

bool LocalSearchHistoryTable::record(const SearchHistoryRow& row)
{
    return m_db.transaction([&] {
        // The INSERT runs only if the DELETE succeeded, and the shared transaction ties the old
        // row's removal to the new row's arrival.
        return m_db.exec(QStringLiteral("DELETE FROM table_SHis WHERE stype = ? AND sword = ?"
                                        " AND dbname = ?"),
                         {row.stype, row.sword, row.dbname})
               && m_db.exec(QStringLiteral("INSERT INTO table_SHis (stype, sword, dbname, cdate,"
                                           " ctime) VALUES (?, ?, ?, ?, ?)"),
                            {text(row.stype), text(row.sword), text(row.dbname), text(row.cdate),
                             text(row.ctime)});
    });
}

bool LocalSearchHistoryTable::recordSearch(const SearchHistoryRow& row, const QStringList& alsoReplaced)
{
    return m_db.transaction([&] {
        for (const QString& type : alsoReplaced) {
            // The row's own type is left to record(). With stype "a" and alsoReplaced {"a", "b"},
            // the loop deletes only under "b"; record() then replaces the row under "a".
            if (type != row.stype
                && !m_db.exec(QStringLiteral("DELETE FROM table_SHis WHERE stype = ? AND"
                                             " sword = ? AND dbname = ?"),
                              {type, row.sword, row.dbname}))
                return false;
        }
        // record() calls transaction() again inside this one, so the connection has to accept
        // nested calls.
        return record(row);
    });
}

QList<SearchHistoryRow> LocalSearchHistoryTable::rows()
{
    return m_db.selectRows(QStringLiteral("SELECT stype, sword, dbname, cdate, ctime"
                                          " FROM table_SHis ORDER BY cdate DESC, ctime DESC"),
                           {}, [](const QSqlQuery& q) {
                               return SearchHistoryRow{readText(q.value(0)), readText(q.value(1)),
                                                       readText(q.value(2)), readText(q.value(3)),
                                                       readText(q.value(4))};
                           });
}

bool LocalSearchHistoryTable::trim(int keep)
{
    return m_db.transaction([&] {
        return m_db.exec(QStringLiteral("DELETE FROM table_SHis WHERE rowid NOT IN (SELECT rowid"
                                        " FROM table_SHis ORDER BY cdate DESC, ctime DESC"
                                        " LIMIT ?)"),
                         {qMax(keep, 0)});
    });
}

} // namespace shell
