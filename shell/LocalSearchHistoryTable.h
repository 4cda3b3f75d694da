#pragma once
// table_SHis of the local store: one row per search with its latest date and
// time, trimmed at start-up. Runs its statements on the store's connection and
// reports failures through it.

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

class LocalStoreConnection;

struct SearchHistoryRow
{
    QString stype;
    QString sword;
    QString dbname;
    QString cdate; // yyyymmdd
    QString ctime; // hh:mm:ss
};

class LocalSearchHistoryTable
{
public:
    static constexpr const char* kTableName = "table_SHis";
    // The statements that create the table and its index in a new store.
    static QStringList schema();

    explicit LocalSearchHistoryTable(LocalStoreConnection& connection) : m_db(connection) {}

    // Deletes the earlier rows of the same stype, sword and dbname, then inserts.
    bool record(const SearchHistoryRow& row);
    // One search of a term: deletes the earlier rows of the same sword and
    // dbname whose stype is row.stype or one of alsoReplaced (a truncated
    // title search also replaces the plain one), then inserts, as one
    // transaction.
    bool recordSearch(const SearchHistoryRow& row, const QStringList& alsoReplaced);
    // Newest first.
    QList<SearchHistoryRow> rows();
    // Keeps the newest `keep` rows (by cdate, then ctime).
    bool trim(int keep = 30);

private:
    LocalStoreConnection& m_db;
};

} // namespace shell
