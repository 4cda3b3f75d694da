#pragma once
// The in-place editing cycle of the record grid in full-screen editing: which
// cells may open an editor and how it is prepared (masks, the code list with
// its exclusions), change tracking while typing, the commit when the cursor
// leaves a row or a cell (commitgridcell), and what a click or a double-click
// on the grid shows. Logic over the window's EditorContext and a GridSurface;
// the record itself changes only through EditActions::commitgridrow.
//
// A cell's changed mark is the grid's per-cell data: 1 changed and not yet
// committed, 0 unchanged, empty never entered.

#include "editor/EditorContext.h"
#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace editor {

class EditActions;
class GridSurface;
class LibraryTip;

// The code column's drop-down list and the text the cell gets when it opens.
struct CodeList
{
    QStringList items; // letters; an upper-case one followed by character 31
    QString cellText;
    bool changed = false; // the cell had no matching code and got the first one
    bool missing = false; // no codes configured (texts::kNoSubfieldDefinition)
};

// The subfield codes field tag may take (section configuration\<format>\<tag>\member),
// less those of exclusions; linkedContent is the field row's content.
CodeList subfieldcodelist(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                          const QString& fieldContent, long langgroup, const QString& cellText);

// The changed mark of a grid cell: -1 empty, 0, 1.
int cellmark(const platform::GridModel& grid, int row, int col);
// Whether the open editor's text on (row, col) may go into its cell: only text typed
// there and waiting for its commit (the cell marked changed), which leaving the cell
// commits or refuses, or text typed into the waiting new row, which no item holds yet.
// Any other text an editor shows is no edit (a commit in place left the editor on text
// the record settled otherwise, or code put it there): it is given up, and the cell
// keeps what the record holds.
bool celltakeseditortext(const platform::GridModel& grid, int row, int col);

class GridCellCycle
{
public:
    GridCellCycle(EditorContext& context, EditActions& actions, GridSurface& surface);
    ~GridCellCycle();

    void fg3_EnterCell();
    // True (Cancel) when the cell may not be edited.
    bool fg3_BeforeEdit(int row, int col);
    // The selection turns grey while a cell is edited and back to its colour after.
    void fg3_StartEdit();
    void fg3_ChangeEdit();
    void fg3_AfterEdit();
    // True (Cancel) when the changed row was refused and the cursor stays.
    bool fg3_BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void fg3_Click();
    // The grid's cursor came to row (a click or a move by keys): its node is chosen with
    // the node's own kind, and answered. A row without a node (the waiting new row)
    // takes the kind it shows, and the node its add was opened from stays chosen, as
    // the add is placed by that node; nullptr then.
    platform::TreeNode* chooseRow(int row);
    void fg3_DblClick();
    // Leaving a cell, and losing the focus: removes an untouched added row, commits a
    // changed one, normalises codes and indicator blanks.
    void commitgridcell();
    void fg3_LostFocus() { commitgridcell(); }
    // The grid's tip: the library name of a 920 $a code.
    void fg3_MouseMove();
    // The library-name lookup (opened on first use, read-only).
    void setLibraryTip(LibraryTip* tip) { m_tip = tip; }

    // The changed mark of a cell: -1 empty, 0, 1.
    int mark(int row, int col) const;
    void setMark(int row, int col, int value);
    // The tag of the nearest row at or above row with a tag.
    QString fieldTag(int row) const;
    // What the boxes show of a waiting new row: nothing, but a subfield's row keeps
    // the tag of the field it is added to (the item of the nearest row above it).
    editing::ShownItem waitingRowItem(int row);
    // The tag of the current node, or of its parent for a subfield node.
    QString currentFieldTag() const;

private:
    bool beforeEditTagOrIndicators(int row, int col);
    bool beforeEditCode(int row, int col);
    bool beforeEditContent(int col);
    bool noSubfields(const QString& tag) const;
    void removeAddedRow();
    // The text a cell of the grid shows: while its edit is pending, what was typed
    // into it (its closed editor left it there). Never read as record content.
    QString typedText(int row, int col) const;
    // Commits the cursor's cell from the cells: the engine is handed the text typed
    // into it, as the commit takes it.
    bool commitFromCell(bool& second);
    // The code typed into a new subfield's cell, with its delimiter: a code typed with
    // it is the same code, a bare delimiter is none.
    void delimitTypedCode(int row);
    // The cell left shows its code with the delimiter and its indicators' blanks as "_".
    void showCellLeft(int row);

    EditorContext& m_ctx;
    EditActions& m_actions;
    GridSurface& m_surface;
    TreeNavigator m_nav;
    RecordViews m_views;
    LibraryTip* m_tip = nullptr;
    // The selection's colour before the edit greyed it. Not the row colour the
    // state keeps: a commit during the edit sets that to the row's new colour,
    // and a selection in it (white) hides the cell's text.
    std::optional<quint32> m_colourBeforeEdit;
    // A commit is running: the focus its refusal's message takes from the grid starts
    // no second commit of the same cell, which would give the text up under it.
    bool m_committing = false;
};

} // namespace editor
