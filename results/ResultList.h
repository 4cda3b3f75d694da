#pragma once
// The result list of a search window as the session drives it: the grid laid
// out for records or for a scan term list, rows added from the session's row
// and scan caches, and the first row made current (its record shown). The
// session owns the caches, numbers the rows and decides what is shown; the
// list only shows it. The search window implements it with its grid; tests
// record the calls.

#include "results/LocalPaging.h"

#include <QByteArray>
#include <QString>

namespace results {

// One cached record row.
struct ResultRow
{
    int connection = 0;
    QString database;     // as the control reported it for the record
    qint64 number = 0;    // its number within its database (column 0)
    qint64 position = 0;  // its position in the connection's result set
    QByteArray record;    // ISO 2709 bytes as received
    QString recordSyntax; // the record's syntax OID
    QString charset;      // readIso2709's name for its bytes (RecordCharsetChoice)
    int recordClass = 0;  // the record's level as the control reports it (0: none)
};

// One cached scan term row.
struct ScanRow
{
    int connection = 0;
    QString term;
    QString count;
    int row = 0; // its row number in the list
};

class ResultList
{
public:
    virtual ~ResultList() = default;
    virtual void initResultGrid() = 0;
    virtual void initScanGrid() = 0;
    virtual void addRow(const ResultRow& row) = 0;
    virtual void addScanRow(const ScanRow& row) = 0;
    // A row of the local-store view: the record kept under this key.
    virtual void addLocalRow(const LocalKey& key) = 0;
    // Data rows shown now.
    virtual int rowCount() const = 0;
    // Row 1 becomes current and its record is shown (marcshow).
    virtual void selectFirstRow() = 0;
};

} // namespace results
