#pragma once
// What the query windows offer the rest of the program: the query window's
// state for the whole run (the search window reads its results after the
// window closes), the showing of the query window on it, the active search
// window the dialogs read, and the registration with the window factory.

#include <QString>

class QWidget;

namespace aids {
class CatalogAids;
}

namespace shell {
class ResultWindow;
struct WindowState;
class WindowFactory;
}

namespace query {

class QueryWindowState;

// The one query window state of the run.
QueryWindowState& frmQueryState();

// Shows frmQuery modally on frmQueryState(); true when it closed with a
// search (flag2) or a scan (scanflag) for the caller to run.
bool showQueryWindow(QWidget* parent, aids::CatalogAids* aids);

// The search window of windows whose slot the main window's Tag names; null
// when none.
shell::ResultWindow* activeResultWindow(const shell::WindowState& windows);

// The query windows are opened by the search windows, not from the factory;
// this makes their texts available to the string table.
void registerWindows(shell::WindowFactory& windows);

} // namespace query
