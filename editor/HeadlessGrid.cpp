/*
 * Keeps the cell cursor and the editor's text in plain members and copies them to the engine on
 * demand. A click finds its tree node through the id stored as the row's data, then takes boxes
 * and cursor row from the navigator's result. Typed text reaches the grid model only in
 * prepareEngine, so that has to run before an engine call that reads it.
 */
#include "editor/HeadlessGrid.h"

#include "editor/EditEngine.h"
#include "editor/GridCellCycle.h"
#include "editing/NodeKey.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editor {

void HeadlessGrid::setCurrentCell(int row, int col)
{
    // Moving to another cell drops text not yet written to the grid; setting the same cell again
    // keeps the editor open.
    if (row != m_row || col != m_col)
        m_editorOpen = false;
    m_row = row;
    m_col = col;
}

void HeadlessGrid::openEditor()
{
    m_editorOpen = true;
    m_editorText = m_ctx.grid.text(m_row, m_col);
}

void HeadlessGrid::reopenEditor()
{
    // Like the window's grid: a closed editor opens again on what the cell shows.
    if (!m_editorOpen)
        m_editorText = m_ctx.grid.text(m_row, m_col);
    m_editorOpen = true;
}

void HeadlessGrid::clickRow(int row)
{
    const int id = m_ctx.grid.rowData(row).toInt();
    if (platform::TreeNode* node = m_ctx.tree.find(editing::nodekey(id))) {
        m_nav.nodeClick(node);
        boxes = m_nav.nodeBoxes(node, m_actions);
        // The row comes from the selection the click left, not from the argument.
        m_row = m_ctx.state.selection.chosen.currentrow;
    }
}

void HeadlessGrid::prepareEngine()
{
    if (auto* engine = dynamic_cast<EditEngine*>(&m_actions)) {
        engine->boxes.tagbox = boxes.tag;
        engine->boxes.indicatorbox = boxes.code;
        engine->boxes.contentbox = boxes.content;
        engine->boxes.celleditor = m_editorOpen ? m_editorText : QString();
        engine->boxes.celleditoropen = m_editorOpen;
    }
    // The cell shows the editor's typed text; the commit takes the cursor's cell as it stands.
    if (m_editorOpen && celltakeseditortext(m_ctx.grid, m_row, m_col)
        && m_editorText != m_ctx.grid.text(m_row, m_col))
        m_ctx.grid.setText(m_row, m_col, m_editorText);
    // Runs after setText above, so celltext holds the typed text.
    if (auto* engine = dynamic_cast<EditEngine*>(&m_actions)) {
        const EditorState& s = m_ctx.state;
        const int row = s.selection.chosen.cursorrow;
        const int col = s.selection.chosen.cursorcol;
        engine->boxes.celltext = {row, col, row > 0 ? m_ctx.grid.text(row, col) : QString()};
    }
}

} // namespace editor
