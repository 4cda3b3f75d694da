#pragma once
// A record grid without a window: the rows the cataloguing window would show
// for a record (row 1 the record, then each field followed by one row per
// subfield), with the statuses the data check gives them. For the command-line
// check and tests; it owns only its rows.
#include "validation/CheckGrid.h"

#include "record/colfield.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <utility>
#include <vector>

namespace validation {

class RecordSubfields;

class HeadlessGrid : public CheckGrid
{
public:
    // No rows, until reset.
    HeadlessGrid() = default;
    explicit HeadlessGrid(const colfield& record);
    // The rows of the split's record, counted on that split.
    explicit HeadlessGrid(const RecordSubfields& split);
    // The rows of another record's split, no row marked, counted when the
    // grid is first asked for a row (most records checked in a batch have no
    // finding to place): until then the split must stay as it is, its
    // record's fields in their places with their tags. The memory of the last
    // rows is kept.
    void reset(const RecordSubfields& split);
    int lastRow() const override
    {
        countRows();
        return int(m_tagOfRow.size());
    }
    QString tag(int row) const override;
    bool showsFinding(int row) const override;
    bool mayShowFindings() const override { return !m_marked.isEmpty(); }
    QString status(int row) const override;
    void forEachTagRow(const std::function<void(int row, const QString& tag)>& visit) const override;
    void setrowstatus(int row, int kind, const QString& status) override;
    // The colour word a row shows now ("ERROR", "Warning" or its status).
    QString shown(int row) const;

private:
    bool valid(int row) const { return row >= 1 && row <= lastRow(); }
    void countRows() const
    {
        if (m_uncounted)
            count(*std::exchange(m_uncounted, nullptr));
    }
    void count(const RecordSubfields& split) const;
    // The split whose rows are still to be counted.
    mutable const RecordSubfields* m_uncounted = nullptr;
    // The fields' tags, and for each row the index of its tag there (-1 for
    // the record row and subfield rows): a record has some hundred rows, a
    // handful of them fields. The rows the check marked, with their status
    // word and shown colour word.
    mutable std::vector<QString> m_tags;
    mutable std::vector<qint32> m_tagOfRow;
    QHash<int, QPair<QString, QString>> m_marked;
};

} // namespace validation
