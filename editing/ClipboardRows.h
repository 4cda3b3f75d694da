#pragma once
// The rows a field copy puts on the program-wide field clipboard, read from an
// editor window's record grid: the field row and the subfield rows below it,
// each as the texts of columns 1 to 5 (caption, tag, indicators, code,
// content). Both editor windows copy through here, so a field copied in one
// pastes in the other: the indicators travel as the record holds them, with
// blanks, never as the "_" the bibliographic grid shows for a blank. Owns
// nothing; rows beyond the grid are not there to copy.

#include <QList>
#include <QStringList>

namespace platform {
class GridModel;
}

namespace editing {

// Rows firstrow to firstrow + lastoffset, both included, as far as the grid reaches.
QList<QStringList> clipboardrows(const platform::GridModel& grid, int firstrow, int lastoffset);

} // namespace editing
