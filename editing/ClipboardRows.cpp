#include "editing/ClipboardRows.h"

#include "editing/ControlField.h"
#include "editing/FieldOrder.h"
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

bool clipboardnode(const platform::TreeNode* node)
{
    // The leader has no subfields: a subfield node belongs to a field.
    const RowKind kind = nodekind(node);
    return kind == RowKind::Subfield || (kind == RowKind::Field && clipboardtag(nodetag(node)));
}

bool clipboardtag(const QString& tag)
{
    return !isleader(tag);
}

} // namespace editing
