#pragma once
// What the query windows offer the rest of the program: the showing of the
// query window on a state (the search window reads its results after the
// window closes), the active search window the dialogs read, and the
// registration, which makes the query window's state for the whole run.

#include <QString>

#include <memory>

class QWidget;

namespace aids {
class CatalogAids;
}

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {
class ResultWindow;
struct WindowState;
class WindowFactory;
}

namespace query {

class QueryWindowState;

// Shows frmQuery modally on state, settings and sink; true when it closed
// with a search (flag2) or a scan (scanflag) for the caller to run.
bool showQueryWindow(QueryWindowState& state, platform::SettingsStore& settings, platform::MessageSink& sink,
                     QWidget* parent, aids::CatalogAids* aids);

// The search window of windows whose slot the main window's Tag names; null
// when none.
shell::ResultWindow* activeResultWindow(const shell::WindowState& windows);

// The query windows are opened by the search windows, not from the factory;
// this makes their texts available to the string table and returns the query
// window's state for the run, which the program keeps and hands to every
// search window: the choices of one showing are there at the next, whichever
// window shows it.
std::unique_ptr<QueryWindowState> registerWindows(shell::WindowFactory& windows);

} // namespace query
