/*
 * Keeps the received notices in table_Notify and answers whether a notice is known and whether it
 * was read. The lookups build their condition from noticeWhere and take the matching values from
 * noticeValues, then read directly on the shared connection. The two writes run inside its
 * transaction().
 */
#include "shell/LocalNoticeTable.h"

#include "shell/LocalStoreConnection.h"
#include "shell/LocalStoreValues.h"

namespace shell {

using namespace storevalues;

namespace {

// Must test the same condition as noticeValues, so that the number of placeholders equals the
// number of bound values: one for an empty url, two otherwise.
QString noticeWhere(const QString& url)
{
    return url.isEmpty() ? QStringLiteral(" WHERE NewsName = ?")
                         : QStringLiteral(" WHERE NewsName = ? AND URL = ?");
}

QVariantList noticeValues(const QString& newsName, const QString& url)
{
    return url.isEmpty() ? QVariantList{newsName} : QVariantList{newsName, url};
}

} // namespace

QStringList LocalNoticeTable::schema()
{
    return {QStringLiteral("CREATE TABLE table_Notify ("
                           " NewsName TEXT NOT NULL,"
                           " URL TEXT NOT NULL DEFAULT '',"
                           " NewsState INTEGER NOT NULL DEFAULT 0 CHECK (NewsState IN (0, 1)))")};
}

int LocalNoticeTable::count(const QString& newsName, const QString& url)
{
    return m_db
        .selectFirst(QStringLiteral("SELECT COUNT(*) FROM table_Notify") + noticeWhere(url),
                     noticeValues(newsName, url), readInt)
        .value_or(0);
}

std::optional<int> LocalNoticeTable::state(const QString& newsName, const QString& url)
{
    // No constraint keeps a title unique, so several rows can match; the lowest rowid decides.
    return m_db.selectFirst(QStringLiteral("SELECT NewsState FROM table_Notify") + noticeWhere(url)
                                + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                            noticeValues(newsName, url), readInt);
}

bool LocalNoticeTable::add(const NoticeRow& row)
{
    return m_db.transaction([&] {
        return m_db.exec(QStringLiteral("INSERT INTO table_Notify (NewsName, URL, NewsState)"
                                        " VALUES (?, ?, ?)"),
                         {row.newsName, notNull(row.url), row.newsState});
    });
}

// Compares the address even when it is empty, unlike count() and state(). With rows (A, "") and
// (A, "u"), count("A", "") gives 2, but markRead("A", "") changes only the first row.
bool LocalNoticeTable::markRead(const QString& newsName, const QString& url)
{
    return m_db.transaction([&] {
        return m_db.exec(QStringLiteral("UPDATE table_Notify SET NewsState = 1 WHERE NewsName = ?"
                                        " AND URL = ?"),
                         {newsName, notNull(url)});
    });
}

QList<NoticeRow> LocalNoticeTable::all()
{
    return m_db.selectRows(QStringLiteral("SELECT NewsName, URL, NewsState FROM table_Notify"
                                          " ORDER BY rowid"),
                           {}, [](const QSqlQuery& q) {
                               return NoticeRow{readText(q.value(0)), readText(q.value(1)), q.value(2).toInt()};
                           });
}

} // namespace shell
