#pragma once
// What the statistics window shows: the upload or download counts of the local
// store's table_stat, summed by server and user. Owns nothing; it reads the
// store it is given and trusts only the two names the search window's menus
// pass ("upsum", "downsum"); any other name gives an empty table and an error
// number for the window to report.

#include "shell/LocalStatisticsTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

class LocalStore;

struct StatisticsTable
{
    QStringList headings;
    QList<StatisticSum> rows;
    int errorNumber = 0; // for showError; 0 when the rows were read
};

class StatisticsSummary
{
public:
    explicit StatisticsSummary(LocalStore& store) : m_store(store) {}

    // The table for statisticstr "upsum" (status up_success) or "downsum"
    // (status down); up_failed rows are counted in neither.
    StatisticsTable load(const QString& statisticstr);

private:
    LocalStore& m_store;
};

} // namespace shell
