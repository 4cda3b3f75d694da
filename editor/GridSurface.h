#pragma once
// What the grid's cell cycle and key handlers need of the grid control beyond
// its model: the cell cursor, the in-place editor (its text, edit mask, the
// drop-down list of the code column), the selection colour, the tool tip, the
// special-character tools and the commands of the window. The cataloguing
// window implements it on its widgets; HeadlessGrid implements it as plain
// data for tests and scripts without a screen. Owns nothing of the record.

#include "editing/BoxPanel.h"

#include <QString>
#include <QStringList>

namespace platform {
class TreeNode;
}

namespace editor {

class GridSurface
{
public:
    virtual ~GridSurface() = default;

    // The grid's cell cursor (its current row and column).
    virtual int row() const = 0;
    virtual int col() const = 0;
    // Moves the cursor without the row-change checks (the handlers did them).
    virtual void setCurrentCell(int row, int col) = 0;

    // The open in-place editor of the current cell.
    virtual bool editorOpen() const = 0;
    virtual QString editorText() const = 0;
    virtual void setEditorText(const QString& text) = 0;
    // Opens the editor on the current cell again (after a refused move).
    virtual void reopenEditor() = 0;
    virtual void setEditMask(const QString& mask) = 0;
    // The items of the code column's drop-down list ("a", "A\x1f", ...).
    virtual void setComboList(const QStringList& items) = 0;

    virtual quint32 selectionColour() const = 0;
    virtual void setSelectionColour(quint32 rgb) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // The "special", "specialall" and mnuInsertS tools.
    virtual void setSpecialTools(bool enabled) = 0;

    // fg3_Click's output: what the boxes above the grid show.
    virtual void showBoxes(const editing::BoxPanel& boxes) = 0;
    // tvwdb_NodeClick of the node of a grid row (selects it, shows it in the boxes).
    virtual void clickRow(int row) = 0;
    // Runs a menu item or toolbar command by name; false when it is off or unknown.
    virtual bool runCommand(const QString& name) = 0;
    // Lets pending window events run (only where the old program did so).
    virtual void processEvents() {}
    // Makes a node visible and the tree's selected node (no click).
    virtual void selectTreeNode(platform::TreeNode*) {}
    // Hands the engine what the boxes and the open editor show; run before each
    // engine call that reads them.
    virtual void prepareEngine() {}
};

} // namespace editor
