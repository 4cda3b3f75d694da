/*
 * Answers questions about a row from the grid's cells at the moment of the call and keeps no copy,
 * so a result holds only until the grid changes.
 */
#include "editor/RowMarks.h"

#include "editing/GridColumns.h"
#include "editing/WaitingRow.h"
#include "platform/gui/GridModel.h"

namespace editor {

using editing::RowKind;

QString RowMarks::editmark(int row, int col) const
{
    if (row < 0 || row >= m_grid.rows())
        return QString();
    const QVariant mark = m_grid.cellData(row, col);
    return mark.isValid() ? mark.toString() : QString();
}

editing::RowStatus RowMarks::status(int row) const
{
    return editing::statusofword(m_grid.text(row, editing::ColStatus));
}

RowKind RowMarks::kind(int row, const QString& recordCaption) const
{
    if (row < 0 || row >= m_grid.rows())
        return RowKind::None;
    // The order decides: a code wins over everything, and a caption equal to recordCaption wins
    // over a tag. An empty recordCaption skips that test, or rows with a blank caption would pass
    // as Record.
    if (!m_grid.text(row, editing::ColCode).isEmpty())
        return RowKind::Subfield;
    if (!recordCaption.isEmpty() && m_grid.text(row, editing::ColCaption) == recordCaption)
        return RowKind::Record;
    if (!m_grid.text(row, editing::ColTag).isEmpty())
        return RowKind::Field;
    return RowKind::None;
}

QString RowMarks::waitingText(int row, int col) const
{
    return editing::iswaitingrow(m_grid, row) ? m_grid.text(row, col) : QString();
}

} // namespace editor
