#pragma once
// The grid-only view's in-place editing, without its widgets: where the
// editor goes over a cell and how tall the row grows (placeeditor), the keys
// of the text editor (its Ctrl table, the Alt and navigation moves, Enter by
// column, the typing filters), leaving it (commit or give up, asked first),
// the code picker's keys, the rows Add field and Add subfield put into the
// grid for their tag or code, and the codes the pickers offer.
//
// Which rows may be edited, where the keys move and what the pickers offer go
// by the item a row stands for (AuthorityViews::rowitem), never by the grid's
// cells, and the text editor opens with that item as the row shows it.
//
// The window copies the editor's text into TypedTexts::celleditor first and
// applies the answer afterwards (a node click, the editor placed again or
// hidden, the row shown again). A commit writes the edited row (cursorrow) and
// reads that same row back, with the row's node current, and reaches the
// record only through syncrecord, so record, tree and grid agree after each
// one. Messages and questions go through the context's sink; keys arrive as
// editor::KeyStroke (committed input-method text is code 229 and types).

#include "authority/FieldEditing.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace editor {
struct KeyStroke;
}
namespace platform {
class SettingsStore;
}

namespace authority {


// What the window does after an event of the in-place editors.
struct CellAnswer
{
    bool swallow = false; // the key never reaches the editor
    QString command;      // a window command the key runs (after the key is swallowed)
    int select = 0;       // this grid row is selected first (a node click)
    int placeRow = 0;     // then the editor is placed over (placeRow, placeColumn)
    int placeColumn = 0;
    bool hide = false;         // the editor (panel or picker) is hidden
    bool showRowAgain = false; // the current row is shown again as it is
    bool refocus = false;      // the editor keeps the focus
    bool place() const { return placeColumn > 0; }
};

// Which editor placeeditor opens, and how many characters the text editor takes.
struct Placement
{
    enum class Editor { None, Text, Codes };
    Editor editor = Editor::None;
    int column = 0;
    int maxLength = 0; // 0: any number
    QString text;      // what the text editor opens with: the row's item as the row shows it
};

class CellEditing
{
public:
    // The editor's change mark: not opened yet, open as shown, typed over.
    enum class Mark { Idle, Unchanged, Changed };

    CellEditing(AuthorityContext& context, AuthorityViews& views, RecordSync& sync, FieldEditing& editing)
        : m_ctx(context), m_views(views), m_sync(sync), m_editing(editing)
    {
    }

    // Sizes row cursorrow to its text and names the editor for cursorcol.
    Placement placeeditor(int contentWidth, int captionWidth);

    // The text editor got the focus / took a key / lost the focus.
    void opened() { m_mark = Mark::Unchanged; }
    // The views were made again: no editor is open over them.
    void closed() { m_mark = m_pickerMark = Mark::Idle; }
    CellAnswer keydown(const editor::KeyStroke& key);
    CellAnswer lostfocus();
    Mark mark() const { return m_mark; }

    // The code picker: its codes (none: refused, the picker closes); a key;
    // Enter with its text; a typed change; leaving it.
    std::optional<QStringList> pickeropened();
    CellAnswer pickerkey(const editor::KeyStroke& key);
    CellAnswer pickerenter(const QString& code);
    void pickerchanged() { m_pickerMark = Mark::Changed; }
    CellAnswer pickerleft();
    Mark pickerMark() const { return m_pickerMark; }

    // Add field and Add subfield in the grid-only view: the empty row waiting
    // for its tag or code, at cursorrow; false when refused (shown). While a row
    // waits, neither opens another (editing/WaitingRow.h): cursorrow is the one
    // that waits, at its tag or code.
    bool addfieldrow();
    bool addsubfieldrow();
    // The pending subfield row is given up (no code was committed).
    void dropPendingSubfieldRow();
    // Whichever row waits for its tag or code is given up: another node is
    // chosen or the view switches, and the row never got what it waited for.
    void dropPendingRow();

private:
    // Emptied: the field went from record and views, the one after it is current.
    enum class Commit { Done, Refused, NoRow, NoTag, Emptied };
    Commit commitcontent();
    bool commitindicators();
    FieldEditing::Commit committag();
    CellAnswer enter();
    CellAnswer typing(const editor::KeyStroke& key);
    CellAnswer move(int direction, bool fieldRowsOnly);
    CellAnswer sideways(int direction);
    CellAnswer tab();
    void makeCurrent(int row);
    void dropPendingFieldRow();
    // The row that waits, to be edited at its tag or code; false when no add is pending.
    bool editWaitingRow();
    // A blank row tied to no node at `at`, marked added, waiting for a field's tag
    // (edited there) or a subfield's code.
    void openWaitingRow(int at, bool field);
    bool fieldRow(int row) const;
    // A field of the leader or a control field: no indicators.
    static bool plainFieldRow(const RowItem& item);
    CellAnswer placeAt(int row, int column, int select = 0) const;

    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
    RecordSync& m_sync;
    FieldEditing& m_editing;
    Mark m_mark = Mark::Idle;
    Mark m_pickerMark = Mark::Idle;
};

} // namespace authority
