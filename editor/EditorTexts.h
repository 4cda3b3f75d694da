#pragma once
// The cataloguing window's texts of the string table: its own entries (menu
// captions) and the shell's labels and messages it shows, in the interface
// language.

#include <QString>

namespace editor {

// Makes the editor's entries available to the string table.
void registerEditorStrings();
// A string-table entry in the interface language: the editor's own, or the
// shell's labels (2100..) and messages (2200..).
QString editorString(int id);

} // namespace editor
