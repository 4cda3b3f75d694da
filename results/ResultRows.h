#pragma once
// The rows a search window has taken: the records of every connection's pages
// (with the database each came from), the terms of the last scan numbered as
// listed, and the batch size the pages are asked for in.
//
// It owns the rows and hands them out for reading; the list shows them, never
// keeps them. The batch size is read from the settings when a command asks.

#include "results/ResultList.h"

#include <QList>
#include <QString>

namespace platform {
class SettingsStore;
}

namespace results {

class ResultRows
{
public:
    // batch\batch when a positive number, else 10.
    void readBatchSize(const platform::SettingsStore& settings);
    int batchSize() const { return m_batchSize; }

    const QList<ResultRow>& rows() const { return m_rows; }
    void clearRows() { m_rows.clear(); }
    void append(const ResultRow& row) { m_rows.append(row); }
    // The rows of connection i go: of one database, or all for an empty name.
    void drop(int i, const QString& database);
    // Onto the list: the terms of connection i while the scan list is shown,
    // else its rows (of one database, or all for an empty name).
    void show(int i, const QString& database, bool scanList, ResultList& list) const;

    const QList<ScanRow>& scanRows() const { return m_scanRows; }
    void clearScanRows() { m_scanRows.clear(); }
    // The next term of connection i, numbered after the ones listed.
    const ScanRow& appendScanRow(int i, const QString& term, const QString& count);

private:
    int m_batchSize = 10;
    QList<ResultRow> m_rows;
    QList<ScanRow> m_scanRows;
};

} // namespace results
