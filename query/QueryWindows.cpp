/*
 * Runs the query dialog on a state that outlives it, so its answers are read from the state once
 * the window is gone, and finds the active search window by a slot number kept as text.
 */
#include "query/QueryWindows.h"

#include "query/QueryTexts.h"
#include "query/QueryWindowState.h"
#include "query/frmQuery.h"
#include "shell/MDIMainForm.h"
#include "shell/ResultWindow.h"
#include "shell/ShellState.h"

namespace query {

bool showQueryWindow(QueryWindowState& state, platform::SettingsStore& settings, platform::MessageSink& sink,
                     QWidget* parent, aids::CatalogAids* aids)
{
    frmQuery window(state, settings, sink, parent, aids);
    window.exec();
    return state.flag2 || state.scanflag;
}

shell::ResultWindow* activeResultWindow(const shell::WindowState& windows)
{
    if (!windows.mainWindow)
        return nullptr;
    bool ok = false;
    const int slot = windows.mainWindow->tag().toInt(&ok);
    // A Tag that is not a number converts to 0, a valid slot, so ok is tested as well as the
    // range.
    if (!ok || slot < 0 || slot >= windows.resultWindows.windows.size())
        return nullptr;
    return windows.resultWindows.windows[slot].data();
}

std::unique_ptr<QueryWindowState> registerWindows(shell::WindowFactory&)
{
    registerQueryStrings();
    return std::make_unique<QueryWindowState>();
}

} // namespace query
