// GridCellCycle: leaving a cell (commitgridcell), run by the grid's LeaveCell and
// LostFocus and by the commands that end an in-place edit first.

#include "editor/EditActions.h"
#include "editor/GridCellCycle.h"
#include "editor/GridSurface.h"
#include "editing/WaitingRow.h"
#include "platform/gui/GridModel.h"

#include <QScopedValueRollback>

namespace editor {

void GridCellCycle::commitgridcell()
{
    EditorState& s = m_ctx.state;
    platform::GridModel& grid = m_ctx.grid;
    const int r = s.selection.chosen.cursorrow;
    if (r > grid.rows() - 1 || r < 2 || m_committing)
        return;
    const QScopedValueRollback<bool> busy(m_committing, true);
    m_surface.setSpecialTools(false);
    bool second = true;
    if (s.pending.add.waits) {
        if (mark(r, s.selection.chosen.cursorcol) <= 0 && s.pending.add.forfield && s.pending.celldirty == 0) {
            // An added field row left untouched goes again.
            s.selection.chosen.cursorrow = editing::cursorafterremoval(grid, m_nav.waitingrow(), r);
            removeAddedRow();
            s.pending.add.finish();
            s.pending.incell = false;
            return;
        }
        // The cell being left: the grid's cursor may already stand on the next one.
        // Leaving an added subfield's code cell settles the subfield: a code typed with
        // its delimiter is the same code, and a bare delimiter is no code, which gives
        // the row up. A row left uncommitted would stay in the grid with no tree node.
        if (!s.pending.add.forfield && s.selection.chosen.cursorcol == ColCode) {
            delimitTypedCode(r);
            setMark(r, ColCode, 1);
            s.pending.celldirty = 1;
            commitFromCell(second);
        }
        return;
    }
    // Refused, the text would stay in a closed cell the record does not hold: no
    // editor is open to correct it in, so the row shows the record again.
    if ((s.pending.celldirty != 0 || mark(r, ColIndicators) == 1) && !commitFromCell(second)
        && !m_surface.editorOpen())
        m_actions.giveupcelledit();
    showCellLeft(r);
    s.pending.incell = false;
}

} // namespace editor
