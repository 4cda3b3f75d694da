#pragma once
// The numbered string table of the program in languages 2052 (Chinese) and
// 1033 (English). Each subsystem ships its entries as a resource file
// ":/strings/<name>.tsv" (lines "id<TAB>lang<TAB>text", with \n, \t and a
// backslash escaped as \\; empty lines and lines starting with "#" are skipped); all such files
// are loaded on first use. A static library that carries such a file must make
// sure its resources are initialised (see docs/architecture.md).

#include <QString>

namespace platform {

// The text of id in language; a missing 1033 entry falls back to 2052, a missing
// entry to the empty text.
QString loadString(int id, int language = 2052);
bool hasString(int id, int language = 2052);

// Loads the table again at the next lookup. Resources registered after the
// first use are also picked up by themselves, at the first id that is not found.
void reloadStringTable();

} // namespace platform
