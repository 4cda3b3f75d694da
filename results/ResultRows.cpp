/*
 * Filters the cached rows by connection and, if a name is given, by database. drop() changes the
 * cache alone and show() the list alone, so a caller keeps the two in step.
 */
#include "results/ResultRows.h"

#include "platform/core/SettingKeys.h"

#include <algorithm>

namespace results {

void ResultRows::readBatchSize(const platform::SettingsStore& settings)
{
    bool ok = false;
    const int n = platform::readValue(settings, platform::Setting::PageSize).trimmed().toInt(&ok);
    // "20" gives 20; a missing, non-numeric, zero or negative value gives 10.
    m_batchSize = ok && n > 0 ? n : 10;
}

void ResultRows::drop(int i, const QString& database)
{
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [&](const ResultRow& row) {
                                    return row.connection == i && (database.isEmpty() || row.database == database);
                                }),
                 m_rows.end());
}

void ResultRows::show(int i, const QString& database, bool scanList, ResultList& list) const
{
    if (scanList) {
        for (const ScanRow& row : m_scanRows) {
            if (row.connection == i)
                list.addScanRow(row);
        }
        return;
    }
    for (const ResultRow& row : m_rows) {
        if (row.connection == i && (database.isEmpty() || row.database == database))
            list.addRow(row);
    }
}

const ScanRow& ResultRows::appendScanRow(int i, const QString& term, const QString& count)
{
    // The number is taken before the append, so the first term gets 1. The returned reference
    // holds only until the scan rows change again.
    m_scanRows.append(ScanRow{i, term, count, int(m_scanRows.size()) + 1});
    return m_scanRows.last();
}

} // namespace results
