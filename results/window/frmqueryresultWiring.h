#pragma once
// The seams between the search window's form and the parts that fill it in
// source files of their own: the install function of each part, which
// registers that part's commands in the window's registry (commands()). A part
// adds its install function here and one call to it in installWindowParts
// (frmqueryresultWiring.cpp).

#include <QString>

namespace results {

class frmqueryresult;

// The grid's opening, marks, popup and new-record commands, and the
// authority heading hand-over.
void installGridActions(frmqueryresult& window);
// The local store views, their commands and the import.
void installLocalCommands(frmqueryresult& window);

// Saving, exporting and printing the marked rows, the record requests and
// the update commands.
void installPresentCommands(frmqueryresult& window);

// Every part's commands; called once at Load, when the session and the grid exist.
void installWindowParts(frmqueryresult& window);

// The cataloguing window an authority pick serves takes no input while the
// pick is open; a tag naming no open window is passed over.
void setCatalogWindowEnabled(const QString& catalogTag, bool enabled);

} // namespace results
