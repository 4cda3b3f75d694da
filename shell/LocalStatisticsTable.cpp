/*
 * Logs uploads and downloads as rows of table_stat and counts the rows of one status per server
 * and user. Both add forms end in one bound INSERT, run as a transaction. The table's CHECK
 * constraints, not C++ code, refuse a malformed date or an unknown status, and add then returns
 * false.
 */
#include "shell/LocalStatisticsTable.h"

#include "shell/LocalStoreConnection.h"
#include "shell/LocalStoreValues.h"

#include <QDate>
#include <QTime>

namespace shell {

using namespace storevalues;

QStringList LocalStatisticsTable::schema()
{
    return {
        QStringLiteral("CREATE TABLE table_stat ("
                       " cur_date TEXT NOT NULL CHECK (cur_date GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'),"
                       " cur_time TEXT NOT NULL CHECK (cur_time GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),"
                       " \"user\" TEXT NOT NULL DEFAULT '',"
                       " server TEXT,"
                       " controlnum TEXT,"
                       " status TEXT NOT NULL CHECK (status IN ('up_success', 'up_failed', 'down')))")};
}

bool LocalStatisticsTable::add(const StatisticRow& row)
{
    // A null user is stored as '' because its column is NOT NULL, while a null server or
    // controlnum stays NULL.
    return m_db.transaction([&] {
        return m_db.exec(QStringLiteral("INSERT INTO table_stat (cur_date, cur_time, \"user\","
                                        " server, controlnum, status) VALUES (?, ?, ?, ?, ?, ?)"),
                         {row.curDate, row.curTime, notNull(row.user), text(row.server), text(row.controlnum),
                          row.status});
    });
}

bool LocalStatisticsTable::add(const QString& controlnum, const QString& status, const QString& server,
                               const QString& user)
{
    // Both formats pad with zeros, as the CHECK patterns need: 5 March 2024 at 09:07:03 gives
    // 20240305 and 09:07:03.
    return add(StatisticRow{QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                            QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), user, server, controlnum,
                            status});
}

QList<StatisticSum> LocalStatisticsTable::sums(const QString& status)
{
    // NULL servers form a group of their own, apart from ''. Three down rows of one user and
    // server give one sum with count 3.
    return m_db.selectRows(QStringLiteral("SELECT \"user\", server, COUNT(*) FROM table_stat"
                                          " WHERE status = ? GROUP BY server, \"user\""),
                           {status}, [](const QSqlQuery& q) {
                               return StatisticSum{readText(q.value(0)), readText(q.value(1)), q.value(2).toInt()};
                           });
}

} // namespace shell
