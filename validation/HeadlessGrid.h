#pragma once
// A record grid without a window: the rows the cataloguing window would show
// for a record (row 1 the record, then each field followed by one row per
// subfield), with the statuses the data check gives them. For the command-line
// check and tests; it owns only its rows.
#include "validation/CheckGrid.h"

#include "record/colfield.h"

#include <QList>

namespace validation {

class HeadlessGrid : public CheckGrid
{
public:
    explicit HeadlessGrid(const colfield& record);
    int lastRow() const override { return int(m_rows.size()); }
    QString tag(int row) const override;
    bool showsFinding(int row) const override;
    QString status(int row) const override;
    void setrowstatus(int row, int kind, const QString& status) override;
    // The colour word a row shows now ("ERROR", "Warning" or its status).
    QString shown(int row) const;

private:
    struct Row
    {
        QString tag;
        QString status;
        QString shown;
    };
    bool valid(int row) const { return row >= 1 && row <= lastRow(); }
    QList<Row> m_rows;
};

} // namespace validation
