#pragma once
// The program-wide field clipboard: one copied field with its subfield rows
// (rows of the grid's columns 1 to 5: caption, tag, indicators, code,
// content), or one field without subfields or one subfield in the single
// members. Shared by every editor window, so a field copied in one window can
// be pasted into another; owned by the program, which hands the one instance
// to every window (CataloguingServices), filled only by copy and cut.

#include "editing/DocumentRules.h"

#include <QStringList>

namespace editor {

// The clip itself is the editing core's, which the record document copies
// into and pastes from; the program's one clipboard adds only its clearing.
struct FieldClipboard : editing::FieldClip
{
    void clear() { *this = FieldClipboard(); }
};

// One grid row as the clipboard holds it (columns 1 to 5). Indicators are held
// with blanks: the "_" a grid may show for a blank is only how it is shown,
// and must not reach a record of another window.
inline QStringList clipboardRow(QStringList cells)
{
    if (cells.size() > 2)
        cells[2].replace(QLatin1Char('_'), QLatin1Char(' '));
    return cells;
}

} // namespace editor
