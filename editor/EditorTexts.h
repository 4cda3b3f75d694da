#pragma once
// The cataloguing window's texts of the string table: its own entries (menu
// captions) and the shell's labels and messages it shows, in the interface
// language. The shell's are named in the editing core (editing/TextNumbers.h),
// shared with the authority window: texts::kNotAllowed and so on.

#include "editing/TextNumbers.h"

#include <QString>

namespace editor {

namespace texts = editing::texts;

// Makes the editor's entries available to the string table.
void registerEditorStrings();
// A string-table entry in the interface language: the editor's own, or the
// shell's labels (2100..) and messages (2200..).
QString editorString(int id);

} // namespace editor
