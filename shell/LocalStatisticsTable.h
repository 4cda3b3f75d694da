#pragma once
// table_stat of the local store: one row per upload or download, summed by the
// statistics window. Runs its statements on the store's connection and reports
// failures through it.

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

class LocalStoreConnection;

struct StatisticRow
{
    QString curDate; // yyyymmdd
    QString curTime; // hh:mm:ss
    QString user;
    QString server;
    QString controlnum;
    QString status; // "up_success", "up_failed", "down"
};

// One line of the statistics window: rows of one status grouped by server and user.
struct StatisticSum
{
    QString user;
    QString server;
    int count = 0;
};

class LocalStatisticsTable
{
public:
    static constexpr const char* kTableName = "table_stat";
    // The statements that create the table in a new store.
    static QStringList schema();

    explicit LocalStatisticsTable(LocalStoreConnection& connection) : m_db(connection) {}

    bool add(const StatisticRow& row);
    // The row with today's date and the current time filled in.
    bool add(const QString& controlnum, const QString& status, const QString& server, const QString& user);
    QList<StatisticSum> sums(const QString& status);

private:
    LocalStoreConnection& m_db;
};

} // namespace shell
