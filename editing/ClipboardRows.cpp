#include "editing/ClipboardRows.h"

#include "editing/GridColumns.h"
#include "platform/gui/GridModel.h"

namespace editing {

QList<QStringList> clipboardrows(const platform::GridModel& grid, int firstrow, int lastoffset)
{
    QList<QStringList> rows;
    for (int row = firstrow; row <= firstrow + lastoffset && row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = ColCaption; col <= ColContent; ++col)
            cells << grid.text(row, col);
        cells[ColIndicators - ColCaption].replace(QLatin1Char('_'), QLatin1Char(' '));
        rows << cells;
    }
    return rows;
}

} // namespace editing
