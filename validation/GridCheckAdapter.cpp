/*
 * Lets the data check read and mark the rows of a cataloguing window's grid. Reads go straight to
 * the grid, while status changes go through the editing actions; nothing is cached, so each answer
 * reflects the grid as it is now.
 */
#include "validation/GridCheckAdapter.h"

#include "editor/EditActions.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/WindowsColor.h"

namespace validation {

int GridCheckAdapter::lastRow() const
{
    return m_ctx.grid.rows() - 1;
}

QString GridCheckAdapter::tag(int row) const
{
    return m_ctx.grid.text(row, editor::ColTag);
}

bool GridCheckAdapter::showsFinding(int row) const
{
    // The colour is the only record of a finding here, so a row counts only while its caption
    // shows one of the two configured colours.
    const QColor shown = m_ctx.grid.cellBackColor(row, editor::ColCaption);
    return shown == platform::colorFromWin(quint32(m_ctx.colours.errorcolor))
           || shown == platform::colorFromWin(quint32(m_ctx.colours.warncolor));
}

QString GridCheckAdapter::status(int row) const
{
    return m_ctx.grid.text(row, editor::ColStatus);
}

void GridCheckAdapter::setrowstatus(int row, int kind, const QString& status)
{
    // The check names a row's kind by number (2 a field row) and its status by word.
    m_actions.setrowstatus(row, kind == 2 ? editing::RowKind::Field : editing::RowKind::Subfield,
                           editing::statusofword(status));
}

} // namespace validation
