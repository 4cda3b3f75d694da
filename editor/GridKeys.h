#pragma once
// The keys of the record grid: fg3_KeyDown while no cell editor is open (the
// Ctrl shortcuts, and in full-screen editing the cursor moves and the keys
// that may pass), fg3_KeyDownEdit and fg3_KeyPressEdit while one is open
// (shortcuts, Alt moves, Up/Down/Tab/Enter with a commit before every move,
// Delete protection and the typing filters per column). Keys arrive as
// KeyStrokes of the window's one key translation; the commands they run are
// the grid's and the cell editor's rows of the window's key table
// (editing::cataloguingKeys). A handler answers true when the key is discarded. Works on the window's context, its engine and a
// GridSurface; the cell cycle supplies the changed marks.

#include "editor/EditorContext.h"
#include "editor/KeyTable.h"
#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"

namespace editor {

class EditActions;
class GridCellCycle;
class GridSurface;

// The command a Ctrl shortcut runs in the grid ("" when none); inEditor: in an open cell editor.
QString gridshortcut(int code, bool inEditor);
// The cell a cursor key moves to from (row, col) in a grid of rows x cols; the
// same cell at an edge. False when the key is no cursor key.
bool cursortarget(int code, int row, int col, int rows, int cols, int& newRow, int& newCol);
// Whether a typed key passes a tag cell (digits, keypad digits, Backspace, Delete, the
// input method) or passes without effect (Left, Right, Insert).
enum class TagKey { Accepted, Ignored, Refused };
TagKey tagcellkey(int code);
// The navigation keys that pass an indicator or content cell without effect.
bool navigationkey(int code);

class GridKeys
{
public:
    GridKeys(EditorContext& context, EditActions& actions, GridSurface& surface, GridCellCycle& cycle);

    bool fg3_KeyDown(const KeyStroke& key);
    bool fg3_KeyDownEdit(const KeyStroke& key);
    // Characters typed in the open editor: Enter is dropped.
    bool fg3_KeyPressEdit(QChar character) const { return character == QLatin1Char('\r'); }

private:
    // Runs the command the window's key table binds key to in place; false when none.
    bool ranCommand(const KeyStroke& key, editing::KeyPlace place);
    // A Ctrl key no row binds, in the open editor.
    bool editCtrl(const KeyStroke& key);
    bool editAlt(const KeyStroke& key);
    bool editPlain(const KeyStroke& key);
    bool typing(const KeyStroke& key);
    bool typingTag(const KeyStroke& key);
    bool typingContent(const KeyStroke& key);
    bool enter();
    bool verticalMove(bool up, bool byField);
    bool columnMove(int col);
    bool commit();
    void showCellInEditor();
    void followField();
    void restore();
    void markChanged();
    void noteAuthorityLookup();
    bool noSubfields(const QString& tag) const;
    void dropUntypedMark(int row, int col);
    int rowIndex(int row, bool up, bool fieldRowsOnly) const;

    EditorContext& m_ctx;
    EditActions& m_actions;
    GridSurface& m_surface;
    GridCellCycle& m_cycle;
    TreeNavigator m_nav;
    RecordViews m_views;
    int m_keptDirty = 0;
    int m_keptMark = -1;
};

} // namespace editor
