#pragma once
// What the data check needs of a record grid: the tag of a row, whether a row
// still shows the colour of an earlier finding, its status word, and the
// status marking itself. The cataloguing window serves it from its grid and
// editing engine; HeadlessGrid serves it from a record alone.
#include <QString>

#include <functional>

namespace validation {

class CheckGrid
{
public:
    virtual ~CheckGrid() = default;
    // The last row; rows start at 1 (the record row), fields at 2.
    virtual int lastRow() const = 0;
    virtual QString tag(int row) const = 0;
    // True when the row's caption cell has the ERROR or the Warning colour.
    virtual bool showsFinding(int row) const = 0;
    // False when no row can show a finding's colour (a grid that knows it
    // spares the check a look at every row).
    virtual bool mayShowFindings() const { return true; }
    virtual QString status(int row) const = 0;
    // Calls visit(row, tag) for each row that has a tag, in row order (as
    // tag(row) for every row would find them; a grid that knows its tag rows
    // spares the check a look at every row).
    virtual void forEachTagRow(const std::function<void(int row, const QString& tag)>& visit) const
    {
        for (int row = 2; row <= lastRow(); ++row) {
            const QString t = tag(row);
            if (!t.isEmpty())
                visit(row, t);
        }
    }
    virtual void setrowstatus(int row, int kind, const QString& status) = 0;
};

} // namespace validation
