#include "query/QueryWindows.h"

#include "query/QueryTexts.h"
#include "query/QueryWindowState.h"
#include "query/frmQuery.h"
#include "shell/MDIMainForm.h"
#include "shell/ResultWindow.h"
#include "shell/ShellState.h"

namespace query {

QueryWindowState& frmQueryState()
{
    static QueryWindowState state;
    return state;
}

bool showQueryWindow(QWidget* parent, aids::CatalogAids* aids)
{
    frmQuery window(frmQueryState(), parent, aids);
    window.exec();
    return frmQueryState().flag2 || frmQueryState().scanflag;
}

shell::ResultWindow* activeResultWindow(const shell::WindowState& windows)
{
    if (!windows.mainWindow)
        return nullptr;
    bool ok = false;
    const int slot = windows.mainWindow->tag().toInt(&ok);
    if (!ok || slot < 0 || slot >= windows.resultWindows.windows.size())
        return nullptr;
    return windows.resultWindows.windows[slot].data();
}

void registerWindows(shell::WindowFactory&)
{
    registerQueryStrings();
}

} // namespace query
